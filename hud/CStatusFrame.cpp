/*
 * Builds the stage's HUD in the constructor by handing its parts to the task controller, then
 * merely counts frames and follows its parent. The constructor reads the controller and the status
 * from args, so both must be set before it runs.
 */
#include "hud/CStatusFrame.h"

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "hud/CBombStock.h"
#include "hud/CFace.h"
#include "hud/CGemGaugeTask.h"
#include "hud/CManaBar.h"
#include "hud/CPointTask.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/process/Process.h"
#include "scenes/GameStatus.h"

namespace {

// Start and home are the same point (244, 470), so the bar begins at rest.
constexpr ManaBarParams MANA_BAR_RECORD{244, 470, 0, 0, 244, 470, 244, 48, 128, 18};

// Without an app object the box has no owner window and no quit is requested; the process ends
// either way.
[[noreturn]] void BadFamiliar(FrameArgs* args) {
  plat::HWND owner = nullptr;
  if (args->app) {
    args->app->quitRequested = 1;
    owner = args->app->hwnd;
  }
  plat::MessageBox(owner, "ありえないfamiliar値が設定されています", "内部エラー", plat::MB_OK);
  plat::ExitProcess(-1);
}

}  // namespace

CStatusFrame::CStatusFrame(const StatusFrameParams& record, FrameArgs* args) : params(record) {
  CTaskController& controller = *args->controller;
  controller.AddTask(PRI_HUD, new CFace(FaceParams{48, 420, 48, 420, 0}));
  // The cast makes a negative familiar a large number, so -1 also reaches the default case.
  switch (static_cast<uint32_t>(args->status->familiar)) {
    case 0: controller.AddTask(PRI_HUD, new CManaBar01(MANA_BAR_RECORD)); break;
    case 1: controller.AddTask(PRI_HUD, new CManaBar02(MANA_BAR_RECORD)); break;
    case 2: controller.AddTask(PRI_HUD, new CManaBar03(MANA_BAR_RECORD)); break;
    case 3: break;
    default: BadFamiliar(args);
  }
  // The digit arrays are left out here because the CPointTask constructor fills them.
  controller.AddTask(PRI_HUD, new CPointTask(PointParams{416, 470, 0, 470, 24, 24}));
  controller.AddTask(PRI_HUD, new CBombStock(BombStockParams{144, 438, 0, 144, 438, 144, 16, 128, 16}));
  controller.AddTask(PRI_HUD, new CGemGaugeTask(GemGaugeParams{161, 451, 0, 161, 451, 16, 29}));
}

void CStatusFrame::Move(FrameArgs*) { ++params.frameCounter; }

void CStatusFrame::Pass2(FrameArgs* args) { FollowParent(args); }

StatusFrameParams* CStatusFrame::GetParams() { return &params; }
