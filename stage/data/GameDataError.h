#pragma once
// The fatal error of the game data: an index read from a scene's data lies outside its table.
#include <cstdint>

// Called with the table's name and the offending index. The installed handler reports the error;
// the process then ends with exit code -1 unless the handler leaves by an exception (tests only).
using GameDataErrorHandler = void (*)(const char* table, uint64_t index);

// Installs a handler (nullptr restores the default: log line and message box); returns the old one.
GameDataErrorHandler SetGameDataErrorHandler(GameDataErrorHandler handler);

// Reports the error through the handler and ends the program; no further frame runs.
[[noreturn]] void GameDataError(const char* table, uint64_t index);
