#pragma once
// Shift-JIS (code page 932) text: conversion at the boundaries and the comparisons the game makes.
#include <string>
#include <string_view>

namespace plat {

// Converts CP932 bytes to UTF-8 (for GTK, SDL, FreeType, stderr). Unconvertible bytes become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);
// Converts UTF-8 to CP932 bytes. Characters without a CP932 form become '?'.
std::string Utf8ToCp932(std::string_view utf8);

// True for the first byte of a CP932 double-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsSjisLead(unsigned char c);

// Stand-in for CompareStringA == CSTR_EQUAL: exact byte equality.
bool CompareEqual(std::string_view a, std::string_view b);
// Stand-in for CompareStringA(NORM_IGNORECASE) == CSTR_EQUAL: ASCII letters fold, double-byte
// characters compare exactly (a trail byte is never folded).
bool CompareEqualNoCase(std::string_view a, std::string_view b);

}  // namespace plat
