// Dialog resource 101 of the settings tool.
#include "keyconfig/KeyConfigDialog.h"

namespace {

using plat::ControlKind;
using plat::ControlTemplate;
using plat::CTL_BORDER;

// The key page's rows and the six check boxes overlap in the same area, so they must not be
// visible together; ShowKeyPage and ShowSystemPage switch between them. The three buttons lie
// below the tab control and stay visible on both pages. The ids tie this table to the code: a
// changed id must also change in CaptureEditId's table, in kPromptEdit (1008), in the page lists
// or, for the buttons 1 to 3, in OnCommand. In each key row the pad's value stands at x 70 and the
// keyboard's at x 130, for example 1000 and 1004 in the first row. The edits are read-only because
// capture fills them.
const plat::DialogTemplate kDialog = {
    "キー設定",
    209,
    219,
    plat::DialogCancel::Command,
    {
        ControlTemplate{1, ControlKind::DefaultPushButton, "設定", 5, 195, 50, 14},
        ControlTemplate{2, ControlKind::DefaultPushButton, "終了", 65, 195, 50, 14},
        ControlTemplate{3, ControlKind::DefaultPushButton, "初期化", 150, 195, 50, 14},
        ControlTemplate{1013, ControlKind::StaticText, "ゲームパッド", 70, 40, 60, 15},
        ControlTemplate{1014, ControlKind::StaticText, "キーボード", 130, 40, 60, 15},
        ControlTemplate{1009, ControlKind::StaticText, "前方ショット", 10, 60, 55, 15},
        ControlTemplate{1000, ControlKind::ReadOnlyEdit, "", 70, 60, 15, 15},
        ControlTemplate{1015, ControlKind::StaticText, "ボタン", 90, 60, 35, 15},
        ControlTemplate{1004, ControlKind::ReadOnlyEdit, "", 130, 60, 60, 15},
        ControlTemplate{1010, ControlKind::StaticText, "後方ショット", 10, 80, 55, 15},
        ControlTemplate{1001, ControlKind::ReadOnlyEdit, "", 70, 80, 15, 15},
        ControlTemplate{1016, ControlKind::StaticText, "ボタン", 90, 80, 35, 15},
        ControlTemplate{1005, ControlKind::ReadOnlyEdit, "", 130, 80, 60, 15},
        ControlTemplate{1011, ControlKind::StaticText, "ボム", 10, 100, 55, 15},
        ControlTemplate{1002, ControlKind::ReadOnlyEdit, "", 70, 100, 15, 15},
        ControlTemplate{1017, ControlKind::StaticText, "ボタン", 90, 100, 35, 15},
        ControlTemplate{1006, ControlKind::ReadOnlyEdit, "", 130, 100, 60, 15},
        ControlTemplate{1028, ControlKind::StaticText, "低速移動", 10, 120, 55, 15},
        ControlTemplate{1027, ControlKind::ReadOnlyEdit, "", 70, 120, 15, 15},
        ControlTemplate{1026, ControlKind::StaticText, "ボタン", 90, 120, 35, 15},
        ControlTemplate{1025, ControlKind::ReadOnlyEdit, "", 130, 120, 60, 15},
        ControlTemplate{1012, ControlKind::StaticText, "ＰＡＵＳＥ", 10, 140, 55, 15},
        ControlTemplate{1003, ControlKind::ReadOnlyEdit, "", 70, 140, 15, 15},
        ControlTemplate{1018, ControlKind::StaticText, "ボタン", 90, 140, 35, 15},
        ControlTemplate{1007, ControlKind::ReadOnlyEdit, "", 130, 140, 60, 15},
        ControlTemplate{1008, ControlKind::ReadOnlyEdit, "", 25, 160, 160, 20, CTL_BORDER},
        ControlTemplate{1020, ControlKind::AutoCheckBox, "フォグを使用しない", 20, 30, 170, 20},
        ControlTemplate{1021, ControlKind::AutoCheckBox, "モーションブラーを使用しない", 20, 55, 170, 20},
        ControlTemplate{1022, ControlKind::AutoCheckBox, "ムービーテクスチャを使用しない", 20, 80, 170, 20},
        ControlTemplate{1023, ControlKind::AutoCheckBox, "テクスチャ16bit選択時、ディザリングする", 20, 105, 170, 20},
        ControlTemplate{1024, ControlKind::AutoCheckBox, "ライティングを使用しない", 20, 130, 170, 20},
        ControlTemplate{1029, ControlKind::AutoCheckBox, "フルスクリーン時にVSYNCを待たない", 20, 155, 170, 20},
        ControlTemplate{kTabControl, ControlKind::TabControl, "", 7, 0, 195, 190},
    },
};

}  // namespace

// The template is a constant that lives until the program ends, so callers may keep the reference
// and have nothing to free.
const plat::DialogTemplate& KeyConfigDialogTemplate() { return kDialog; }
