#pragma once

// Ctrl-C ends the run at once with status 255; SIGTERM and SIGHUP end it by their own
// signal. Each removes the half-made bulletin first. A closed pipe is a failed write.
void InstallInterruptHandlers();
