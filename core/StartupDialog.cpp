/*
 * Describes the start-up menu and handles its messages. The template gives the controls their ids,
 * and the procedure uses those ids to check the presets when the dialog opens and to read the
 * choices when it closes. The choices go straight into theApp, which must therefore exist before
 * the dialog is shown. Cancelling leaves theApp untouched.
 */
#include "core/StartupDialog.h"

#include "core/CApplication.h"

using plat::ControlKind;

const plat::DialogTemplate& StartupDialogTemplate() {
  // Escape and the close box do nothing: only the two buttons end the dialog.
  static const plat::DialogTemplate dialog{
      "KESTRIVO2 起動メニュー",
      218,
      182,
      plat::DialogCancel::Ignore,
      {
          {IDC_RUN, ControlKind::DefaultPushButton, "実行", 141, 155, 62, 20},
          {IDC_TEXTURE16, ControlKind::AutoRadioButton, "簡易（VRAM16MB以上）", 9, 69, 188, 10, plat::CTL_GROUP},
          {IDC_TEXTURE32, ControlKind::AutoRadioButton, "美麗：推奨（VRAM32MB以上）", 9, 84, 103, 10},
          {IDC_FULLSCREEN, ControlKind::AutoRadioButton, "フルスクリーン：推奨", 10, 20, 75, 10, plat::CTL_GROUP},
          {IDC_WINDOW, ControlKind::AutoRadioButton, "ウィンドウ", 10, 35, 43, 10},
          {-1, ControlKind::GroupBox, "画面モード", 5, 7, 196, 43},
          {-1, ControlKind::GroupBox, "テクスチャ品質", 5, 55, 198, 49},
          {IDC_SCREEN16, ControlKind::AutoRadioButton, "16Bits", 101, 120, 35, 10, plat::CTL_GROUP},
          {-1, ControlKind::AutoRadioButton, "32Bits：推奨(要VRAM64MB)", 101, 135, 96, 10},
          {-1, ControlKind::GroupBox, "画面モード", 96, 110, 107, 40},
          {IDC_CANCEL, ControlKind::PushButton, "キャンセル", 68, 155, 63, 20},
      },
  };
  return dialog;
}

intptr_t StartupDialogProc(plat::HWND dialog, uint32_t message, plat::WPARAM wParam, plat::LPARAM) {
  switch (message) {
    case plat::WM_INITDIALOG:
      // One button is preset per group: 32-bit textures, full screen, 16-bit screen. WinMain
      // repeats these values for a start without a dialog, so change both together.
      plat::SendMessage(plat::GetDlgItem(dialog, IDC_TEXTURE32), plat::BM_SETCHECK, plat::BST_CHECKED, 0);
      plat::SendMessage(plat::GetDlgItem(dialog, IDC_FULLSCREEN), plat::BM_SETCHECK, plat::BST_CHECKED, 0);
      plat::SendMessage(plat::GetDlgItem(dialog, IDC_SCREEN16), plat::BM_SETCHECK, plat::BST_CHECKED, 0);
      break;
    case plat::WM_COMMAND:
      switch (plat::LOWORD(wParam)) {
        case IDC_RUN:
          theApp->textureDepth = plat::IsDlgButtonChecked(dialog, IDC_TEXTURE16) == 1 ? 16 : 32;
          theApp->fullScreen = plat::IsDlgButtonChecked(dialog, IDC_FULLSCREEN) == 1 ? 1 : 0;
          // The 32-bit button has the id -1 and cannot be asked for by id, so 32 is inferred from
          // the 16-bit button being unchecked.
          theApp->screenDepth = plat::IsDlgButtonChecked(dialog, IDC_SCREEN16) == 1 ? 16 : 32;
          plat::EndDialog(dialog, 1);
          break;
        case IDC_CANCEL:
          plat::EndDialog(dialog, 0);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return 0;
}
