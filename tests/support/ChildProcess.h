#pragma once
// A forked child process for tests of what a process does as it ends, the owner of a file, and
// stopping a process the test started.
#include <functional>
#include <string>

namespace q7test {

struct ChildResult {
  int exitCode;        // -1 when the child did not exit normally
  std::string report;  // what prepare returned in the child
};

// Forks: the child runs prepare, hands its result to the parent, then runs body and exits with
// code 102 if body returns.
ChildResult RunInChild(const std::function<std::string()>& prepare, const std::function<void()>& body);

// True when the file (not followed through a link) belongs to the user running the test.
bool OwnedByThisUser(const std::string& path);

// Sends the process SIGTERM and waits, within a generous bound, until it has ended (gone, or a
// zombie nobody reaps); false when it did not end.
bool StopProcess(int pid);

}  // namespace q7test
