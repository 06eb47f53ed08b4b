/*
 * Puts a recording Direct3D factory and recorded message boxes in place before each test, so
 * CGraphic can be checked by comparing its calls, log lines and boxes as text. The factory and the
 * fixture share one recorder, so failures or capabilities a test sets on it before Create take
 * effect inside Create. TakeLog keeps a reading position: tests call it once to drop set-up lines
 * and again to see what a single step logged.
 */
#pragma once
// CGraphic on the recording device: a temporary game folder, the recorder, recorded message boxes
// and the log file's lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "graphics/CGraphic.h"
#include "platform/gfx/Recording.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/support/TempDir.h"

namespace devicetest {

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = std::make_shared<plat::GfxRecorder>();
    std::shared_ptr<plat::GfxRecorder> r = recorder;
    // The lambda owns its own shared_ptr, so the factory keeps the recorder alive until another
    // factory replaces it.
    plat::SetDirect3DFactory([r] { return plat::CreateRecordingDirect3D(r); });
    plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
    plat::ClearRecordedMessageBoxes();
  }
  void TearDown() override { plat::SetDirect3DFactory({}); }

  // Writes q7env.ini with the lines of section "env".
  void WriteEnv(const std::string& lines) { q7test::WriteFile(dir.File("q7env.ini"), "[env]\r\n" + lines); }

  // The log lines written since the last call.
  std::vector<std::string> TakeLog() {
    const std::string text = q7test::ReadFile(dir.File(LOG_FILE_NAME));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      start = end + 1;
    }
    // The minimum covers a log that has become shorter: with 5 lines seen and 3 now in the file,
    // nothing is returned and counting goes on from 3.
    std::vector<std::string> fresh(lines.begin() + std::min(seenLines, lines.size()), lines.end());
    seenLines = lines.size();
    return fresh;
  }

  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : plat::RecordedMessageBoxes()) {
      EXPECT_EQ(box.owner, nullptr);
      EXPECT_EQ(box.caption, "Error");
      EXPECT_EQ(box.type, plat::MB_OK | plat::MB_ICONSTOP);
      texts.push_back(box.text);
    }
    return texts;
  }

  bool CreateWindowed(CGraphic& g, int textureDepth = 32) { return g.Create(nullptr, 640, 480, textureDepth, 0, false, 32); }

  q7test::ScopedTempDir dir;
  std::shared_ptr<plat::GfxRecorder> recorder;
  size_t seenLines = 0;
};

inline bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace devicetest
