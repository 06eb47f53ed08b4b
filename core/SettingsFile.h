#pragma once
// The path of the settings file q7env.ini: the current directory, a backslash and the name; empty
// when the current directory cannot be read (every key then reads as its default and no write
// succeeds).
#include <string>

std::string SettingsFilePath();
