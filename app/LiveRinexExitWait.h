#pragma once
// Tessaview's window closed while the last log file's RINEX is still being written: the program
// runs its event loop on, with no window, until that conversion has ended, and says so on
// standard error, so closing the window never cuts a RINEX file short.

class LiveRinexWriter;

// Returns at once when the writer is idle.
void WaitForLiveRinex(LiveRinexWriter& writer);
