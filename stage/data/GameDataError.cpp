/*
 * Ends the program on a bad table index: GameDataError calls the installed handler, then exits the
 * process even when that handler returns.
 */
#include "stage/data/GameDataError.h"

#include <cstdio>

#include "core/Log.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/process/Process.h"

namespace {

void ReportGameDataError(const char* table, uint64_t index) {
  // The log line keeps only the low 32 bits of the index; the message box shows all 64.
  WriteLogF("ゲームデータの範囲外を参照しました %s %u", table, static_cast<unsigned>(index));
  char text[160];
  std::snprintf(text, sizeof text, "ゲームデータの範囲外を参照しました\n%s %llu\n強制終了します", table,
                static_cast<unsigned long long>(index));
  plat::MessageBox(nullptr, text, "データエラー", plat::MB_OK);
}

GameDataErrorHandler g_handler = ReportGameDataError;

}  // namespace

GameDataErrorHandler SetGameDataErrorHandler(GameDataErrorHandler handler) {
  GameDataErrorHandler old = g_handler;
  // Null is never stored, so GameDataError can call g_handler without a check.
  g_handler = handler ? handler : ReportGameDataError;
  return old;
}

void GameDataError(const char* table, uint64_t index) {
  g_handler(table, index);
  plat::ExitProcess(-1);
}
