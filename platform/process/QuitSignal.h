#pragma once
// The desktop's requests to quit: SIGTERM, SIGINT and SIGHUP. The handler only records the request
// and wakes the waiting loops through a pipe; the window's message queue turns it into WM_QUIT,
// dialogs end as their cancel does and message boxes close as with OK.

namespace plat {

// Installs the handlers (once; later calls do nothing). Call first thing in main().
void CatchQuitSignals();
// True once one of the signals has arrived.
bool QuitSignalled();
// Readable once one of the signals has arrived (-1 before CatchQuitSignals). DrainQuitSignalFd
// empties it and tells whether it held anything; QuitSignalled stays true.
int QuitSignalFd();
bool DrainQuitSignalFd();

}  // namespace plat
