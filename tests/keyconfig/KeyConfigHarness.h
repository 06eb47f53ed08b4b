#pragma once
// Runs the settings tool's dialog against the scripted dialog manager and the scripted input
// devices, in a fresh current directory, with message boxes recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/FakeDialog.h"
#include "platform/input/fake/FakeInput.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/support/TempDir.h"

namespace q7test {

// The tool's state as a fresh process has it.
void ResetToolState();

class KeyConfigTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the dialog with the script playing the user; returns DialogBoxParam's result.
  intptr_t Run(plat::FakeDialogScript script);

  std::string Settings() const { return ReadFile(dir_.File("q7env.ini")); }
  void WriteSettings(const std::string& text) const { WriteFile(dir_.File("q7env.ini"), text); }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  // The texts of the boxes shown so far, each checked for the tool's caption, OK button and owner.
  std::vector<std::string> Boxes() const;

  // Presses a key or pad button (bit 7) or releases everything, for the next timer poll.
  void PressKey(int code) { world_->keyboard.keys[code] = 0x80; }
  void PressButton(int button) { world_->pads[0].pad.rgbButtons[button] = 0x80; }
  void ReleaseAll();

  std::shared_ptr<plat::FakeInputWorld> world_;
  plat::HWND shownDialog_ = nullptr;

 private:
  ScopedTempDir dir_;
};

}  // namespace q7test
