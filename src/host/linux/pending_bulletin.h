#pragma once

// Removes the bulletin's new file while it is half made. Safe to call from a signal
// handler, and more than once.
void RemovePendingBulletin();
