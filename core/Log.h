#pragma once
// The log file "KST2.LOG" in the current directory: one Shift-JIS line per call.

// Appends the text and a line break. False when the file could not be opened or closed.
bool WriteLog(const char* text);
// Formats like wvsprintfA (%d, %x, %s, %c, %u, %i, %X), cut to 1023 bytes, and appends it as a line.
// False for a null format or when the file could not be opened or closed.
bool WriteLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The log file's name.
constexpr const char* LOG_FILE_NAME = "KST2.LOG";
