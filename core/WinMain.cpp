/*
 * Takes the process from an empty log to its exit code. COM is initialised before the dialog and
 * the window, and each later way out uninitialises it. theApp is created before the dialog, whose
 * procedure writes the choices into it, and WinInit and RunGame then work from them.
 */
#include "core/WinMain.h"

#include <cstdio>
#include <string>

#include "core/CApplication.h"
#include "core/Log.h"
#include "core/RunGame.h"
#include "core/StartupDialog.h"
#include "platform/dialog/Dialog.h"
#include "platform/fs/Fs.h"
#include "platform/process/Process.h"
#include "platform/window/Window.h"

CApplication* theApp = nullptr;

int WinMain(plat::HINSTANCE instance, plat::HINSTANCE, char*, int) {
  {
    // CreateAlways empties an existing log, so this has to precede the first WriteLog.
    plat::File log;
    if (log.CreateAlways(LOG_FILE_NAME)) {
      log.WriteText("[LOGFILE INIT]\n");
      log.Close();
    }
  }
  if (!plat::CoInitializeEx()) {
    WriteLog("CoInitializeExに失敗しました");
    return -1;
  }
  WriteLog("起動します");
  theApp = new CApplication();

  intptr_t choice = plat::DialogBoxParam(StartupDialogTemplate(), StartupDialogProc, 0);
  if (choice == -1) {
    if (!plat::DisplayReachable()) {
      const std::string line = std::string("Q7System: ") + plat::NO_DISPLAY_MESSAGE;
      WriteLog(line.c_str());
      std::fprintf(stderr, "%s\n", line.c_str());
      delete theApp;
      theApp = nullptr;
      plat::CoUninitialize();
      return 1;
    }
    // Without a dialog the game starts with the dialog's presets.
    WriteLog("起動メニューを表示できませんでした。既定の設定で起動します");
    theApp->textureDepth = 32;
    theApp->fullScreen = 1;
    theApp->screenDepth = 16;
  }
  // Lets through 1, the run button, and also -1, where the presets were just filled in; 0 means
  // cancelled.
  if (choice != 0) {
    if (!theApp->WinInit(instance, "KESTRIVO2 星環ノ詩", "Q7SYSTEM_CLASS", 640, 480)) {
      WriteLog("WinInitに失敗しました。終了します");
      plat::CoUninitialize();
      return -1;
    }
    // The result is dropped, so the exit code is 0 after any run.
    RunGame(theApp);
  }

  delete theApp;
  theApp = nullptr;
  WriteLog("KESTRIVO2を終了します。また、あそんでね。");
  plat::CoUninitialize();
  return 0;
}
