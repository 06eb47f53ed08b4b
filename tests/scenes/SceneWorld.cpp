/*
 * Steps a scene sequencer frame by frame on a recording graphics device and fake input. Backends
 * installs these before the run objects are built and takes them out after those are destroyed, an
 * order set by the base classes of SceneWorld. Tests then drive Frame or FrameUntilBuilt and read
 * new log lines with TakeLog.
 */
#include "tests/scenes/SceneWorld.h"

#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/RunGame.h"
#include "graphics/CDrawCache.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/support/TempDir.h"

namespace scenetest {

Backends::Backends()
    : recorder(std::make_shared<plat::GfxRecorder>()), input(std::make_shared<plat::FakeInputWorld>()) {
  // The factory holds its own shared pointer rather than this object, so the recorder lives as
  // long as the factory does.
  std::shared_ptr<plat::GfxRecorder> r = recorder;
  plat::SetDirect3DFactory([r] { return plat::CreateRecordingDirect3D(r); });
  plat::InstallFakeInput(input);
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  plat::ClearRecordedMessageBoxes();
}

Backends::~Backends() {
  plat::SetDirect3DFactory({});
  plat::SetInputBackend({});
  plat::ClearRecordedMessageBoxes();
}

SceneWorld::SceneWorld() { EXPECT_TRUE(created) << "no graphics device or input"; }

void SceneWorld::Frame() {
  // A load started by an earlier frame has ended before this frame runs, so a load lasts the
  // same number of frames however busy the machine is.
  if (sequencer->state == &CSystemTask::WaitLoad) sequencer->loadThread.Join();
  RunMovePasses(args, controller, status, 0);
  graphic.drawCache->Clear();
  RunDrawPass(args, controller);
}

bool SceneWorld::FrameUntilBuilt() {
  for (int i = 0; i < 100; ++i) {
    Frame();
    if (sequencer->state == &CSystemTask::Run) return true;
  }
  return false;
}

std::vector<std::string> SceneWorld::TakeLog() {
  const std::string text = q7test::ReadFile(LOG_FILE_NAME);
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    // A last line without CRLF is taken whole, and the step past it ends the loop.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  // The minimum covers a log that has become shorter: with 5 lines seen and 3 now present, the
  // result is empty.
  std::vector<std::string> fresh(lines.begin() + static_cast<long>(std::min(seenLines_, lines.size())), lines.end());
  seenLines_ = lines.size();
  return fresh;
}

}  // namespace scenetest
