#pragma once

// Ctrl-C ends the run at once with status 255; SIGTERM and SIGHUP end it by their own
// signal, and on Windows Ctrl-Break and closing the console window end it as Ctrl-C does.
// Each removes the half-made bulletin first. A closed pipe is a failed write.
void InstallInterruptHandlers();
