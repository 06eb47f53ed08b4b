#pragma once
// The run function's per-run objects around one scene sequencer, on the recording graphics
// device and the fake input, framed as the main loop frames them. The game folder is the current
// directory (a q7test::ScopedTempDir made before the world).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Recording.h"
#include "platform/input/fake/FakeInput.h"
#include "tests/scenes/RunObjects.h"

namespace scenetest {

// Installs the recording device, the fake input and recorded message boxes for the world's life.
struct Backends {
  Backends();
  ~Backends();
  std::shared_ptr<plat::GfxRecorder> recorder;
  std::shared_ptr<plat::FakeInputWorld> input;
};

// Backends first: the run objects are made on them.
struct WithBackends {
  Backends backends;
};

class SceneWorld : public WithBackends, public RunObjects {
 public:
  SceneWorld();

  // One frame as the main loop runs it (move passes, draw pass), once the data-load thread of a
  // load that an earlier frame started has ended.
  void Frame();
  // Frames until the sequencer has built its scene (its state is Run); false after 100 frames.
  bool FrameUntilBuilt();
  // The lines of the current directory's log file since the last call.
  std::vector<std::string> TakeLog();

 private:
  size_t seenLines_ = 0;
};

}  // namespace scenetest
