/*
 * Joins the current directory and the file name anew on each call.
 */
#include "core/SettingsFile.h"

#include "platform/fs/Fs.h"

std::string SettingsFilePath() {
  std::string directory;
  if (!plat::GetCurrentDirectory(directory)) return std::string();
  return directory + "\\q7env.ini";
}
