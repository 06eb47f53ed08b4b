/*
 * Puts the settings tool into a known state around each test. SetUp resets the shared globals,
 * then installs fake devices and recorded message boxes. Run plays a scripted user against the
 * real dialog procedure and notes the dialog's handle, which Boxes later compares with each box's
 * owner.
 */
#include "tests/keyconfig/KeyConfigHarness.h"

#include <cstring>

#include "keyconfig/Capture.h"
#include "keyconfig/CaptureDevices.h"
#include "keyconfig/KeyConfigDialog.h"
#include "keyconfig/Settings.h"

namespace q7test {

void ResetToolState() {
  ReleaseDirectInput();
  for (int i = 0; i < 5; ++i) {
    padAssignments[i] = kPadDefaults[i];
    keyAssignments[i] = kKeyDefaults[i];
  }
  for (int32_t& s : graphicsSwitches) s = 0;
  currentPage = 0;
  dialogWindow = nullptr;
  captureItem = 0;
  padReleased = keyboardReleased = padPresent = keyboardPresent = 1;
}

void KeyConfigTest::SetUp() {
  ResetToolState();
  world_ = std::make_shared<plat::FakeInputWorld>();
  // One pad must exist, since the press and release helpers index pads[0].
  world_->pads.emplace_back();
  plat::InstallFakeInput(world_);
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  plat::ClearRecordedMessageBoxes();
}

void KeyConfigTest::TearDown() {
  // The devices are released while the fake backend that made them is still installed.
  ReleaseDirectInput();
  plat::SetInputBackend({});
  plat::UseGtkDialogs();
}

intptr_t KeyConfigTest::Run(plat::FakeDialogScript script) {
  plat::UseFakeDialogs([this, script](plat::FakeDialog& dialog) {
    shownDialog_ = dialog.Handle();
    script(dialog);
  });
  return plat::DialogBoxParam(KeyConfigDialogTemplate(), KeyConfigDialogProc, 0);
}

std::vector<std::string> KeyConfigTest::Boxes() const {
  std::vector<std::string> texts;
  for (const plat::RecordedMessageBox& box : plat::RecordedMessageBoxes()) {
    EXPECT_EQ(box.caption, "メッセージ");
    EXPECT_EQ(box.type, plat::MB_OK);
    EXPECT_NE(box.owner, nullptr);
    // The handle stays null until Run has shown a dialog, so the owner can be compared only after
    // that.
    if (shownDialog_ != nullptr) {
      EXPECT_EQ(box.owner, shownDialog_);
    }
    texts.push_back(box.text);
  }
  return texts;
}

void KeyConfigTest::ReleaseAll() {
  std::memset(world_->keyboard.keys, 0, sizeof world_->keyboard.keys);
  std::memset(world_->pads[0].pad.rgbButtons, 0, sizeof world_->pads[0].pad.rgbButtons);
}

}  // namespace q7test
