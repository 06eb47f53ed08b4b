#pragma once
// The data-load thread: executes the sequencer's load list, filling texture and X-file slots and
// replacing the character data and the stage timeline.
#include <cstdint>
#include <string>

class CSystemTask;

// A command that failed: the message box the main thread shows before the process ends with -1.
// The thread has written the log lines already.
struct LoadFailure {
  std::string text;     // CP932
  std::string caption;  // CP932
};

// The exit code of a thread that posted a failure in CSystemTask::loadFailure.
constexpr uint32_t LOAD_FAILED = 0xFFFFFFFFu;

// The thread procedure: 0 after the last command (the load lock is then given back), LOAD_FAILED
// at the first command that fails.
uint32_t DataLoadThreadProc(CSystemTask* task);
