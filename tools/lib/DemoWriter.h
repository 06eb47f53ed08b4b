#pragma once
// Writes demo key files: one little-endian 32-bit key word per frame, no header.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text form of a demo, one entry per frame:
//   entries are separated by white space or line ends; '#' starts a comment to the line end;
//   an entry is a number (decimal or 0x hex) or key names joined by '+' (UP DOWN LEFT RIGHT
//   SHOT_FRONT SHOT_REAR BOMB PAUSE SLOWMOVE, or NONE for 0), optionally followed by "*count"
//   to repeat it for that many frames ("SHOT_FRONT+UP*60").
// False (and an explanation in error) for an unknown name, a bit outside the key word, a bad
// count or more words than a demo holds.
bool ParseDemoText(std::string_view text, std::vector<uint32_t>& words, std::string& error);

// The file's bytes. False when there are more words than a demo holds.
bool BuildDemoFile(const std::vector<uint32_t>& words, std::string& out, std::string& error);

// BuildDemoFile, written to path.
bool WriteDemoFile(const std::string& path, const std::vector<uint32_t>& words, std::string& error);
