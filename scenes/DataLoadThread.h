#pragma once
// The data-load thread: executes the sequencer's load list, filling texture and X-file slots and
// replacing the character data and the stage timeline.
#include <cstdint>
#include <string>

class CSystemTask;

// A message box of the data-load thread, for the main thread to show: that of a command that failed
// (before the process ends with -1; the thread has written the log lines already) or one the mesh
// loader raised.
struct LoadFailure {
  std::string text;     // CP932
  std::string caption;  // CP932
};

// The exit code of a thread that posted a failure in CSystemTask::loadFailure.
constexpr uint32_t LOAD_FAILED = 0xFFFFFFFFu;

// The thread procedure: 0 after the last command (the load lock is then given back), LOAD_FAILED
// at the first command that fails.
uint32_t DataLoadThreadProc(CSystemTask* task);
