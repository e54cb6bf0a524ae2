#pragma once

// The console's control handler runs on a thread of its own and may remove the pending new
// files at any moment, except while the run holds interrupts: it does so while it makes a
// file and while it puts the files in place, so that neither step can be cut in half. The
// handler holds them too, and never lets go: the run stops where it next holds them.
void HoldInterrupts();
void ReleaseInterrupts();
