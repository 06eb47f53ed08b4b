/*
 * Appends lines to the log file, opening and closing it for each one under a lock, so that lines
 * from several threads do not mix.
 */
#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/fs/Fs.h"

namespace {

// The process-wide lock held around each line's open, append and close.
std::mutex logLock;

bool AppendLine(const char* text) {
  std::lock_guard<std::mutex> lock(logLock);
  plat::File file;
  if (!file.OpenAppend(LOG_FILE_NAME)) return false;
  std::string line = std::string(text) + "\n";
  const bool written = file.WriteText(line);
  // Close stands first so that it runs even after a failed write.
  return file.Close() && written;
}

}  // namespace

bool WriteLog(const char* text) { return AppendLine(text ? text : "(null)"); }

bool WriteLogF(const char* format, ...) {
  char buffer[1024];
  std::memset(buffer, 0, sizeof buffer);
  // A null format writes no line at all, unlike null text in WriteLog.
  if (!format) return false;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return AppendLine(buffer);
}
