#pragma once

// Every signal that would end the run removes the half-made bulletin first: Ctrl-C ends
// the run with status 255, any other by its own signal; on Windows Ctrl-Break and closing
// the console window end it as Ctrl-C does. A closed pipe and a file-size limit are
// failed writes, reported and cleaned up like any other.
void InstallInterruptHandlers();
