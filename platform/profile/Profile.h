#pragma once
// Windows private-profile (ini) files: GetPrivateProfileIntA, GetPrivateProfileStringA and
// WritePrivateProfileStringA with their parsing rules. Writes replace the file atomically.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Leading integer of the value ("12abc" 12, "abc" 0, "-3" as 0xFFFFFFFD); the default when the
// file, section or key is missing or the value is empty.
uint32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                              std::string_view path);

// The trimmed value (one pair of surrounding quotes removed), or the default without its trailing spaces.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view path);

// Sets one key, keeping every other line of the file; creates the file and the section when
// missing. False when the file cannot be written.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view path);

}  // namespace plat
