/*
 * Reads and edits ini files as lists of lines. Every call reads the file afresh, so no state is
 * kept between calls. Both getters go through ReadValue, which finds the section, then the key,
 * and strips the quotes; the writer uses the same search, changes or adds lines and writes the
 * whole file back. Section and key names compare without regard to ASCII case, and the first match
 * wins.
 */
#include "platform/profile/Profile.h"

#include <optional>
#include <vector>

#include "platform/fs/Fs.h"
#include "platform/text/Text.h"

namespace plat {
namespace {

// The byte 0x1A is the end-of-file mark of old DOS text files, trimmed here like a space.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\x1a'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// One line of the file: its text without the line end, and the line end it had.
struct Line {
  std::string text;
  // Empty only for a last line without a line end. Joining text and end of all lines gives back
  // the input exactly, which the writer relies on to keep untouched lines as they were.
  std::string end;
};

// Lines end at CR LF, LF or a lone CR.
std::vector<Line> SplitLines(const std::string& data) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < data.size()) {
    const size_t textEnd = data.find_first_of("\r\n", pos);
    Line line;
    if (textEnd == std::string::npos) {
      line.text = data.substr(pos);
      pos = data.size();
    } else {
      // compare stops at the end of the data, so a final lone CR counts as one byte. "a\r\nb"
      // becomes "a" with a two-byte end and "b" with none.
      const size_t endSize = data.compare(textEnd, 2, "\r\n") == 0 ? 2 : 1;
      line.text = data.substr(pos, textEnd - pos);
      line.end = data.substr(textEnd, endSize);
      pos = textEnd + endSize;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionName(std::string_view text) {
  std::string_view t = Trim(text);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the bracket is ignored: "[ Game ] x" names the section "Game".
  return Trim(t.substr(1, close - 1));
}

// The key name and value of a "key=value" line.
bool KeyValue(std::string_view text, std::string_view& key, std::string_view& value) {
  std::string_view t = Trim(text);
  if (t.empty() || t.front() == ';') return false;
  // Only the first equals sign splits: "a=b=c" is key "a" with value "b=c".
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

// Index of the first "[section]" line, and the index one past its last line.
bool FindSection(const std::vector<Line>& lines, std::string_view section, size_t& begin, size_t& end) {
  for (size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionName(lines[i].text);
    if (name && CompareEqualNoCase(*name, section)) {
      begin = i;
      // The section runs to the next header or the end of the file, so a later section of the same
      // name is not searched.
      end = i + 1;
      while (end < lines.size() && !SectionName(lines[end].text)) ++end;
      return true;
    }
  }
  return false;
}

std::optional<std::string> ReadValue(std::string_view section, std::string_view key, std::string_view path) {
  std::string data;
  if (!ReadWholeFile(path, data)) return std::nullopt;
  std::vector<Line> lines = SplitLines(data);
  size_t begin = 0, end = 0;
  if (!FindSection(lines, section, begin, end)) return std::nullopt;
  for (size_t i = begin + 1; i < end; ++i) {
    std::string_view k, v;
    if (KeyValue(lines[i].text, k, v) && CompareEqualNoCase(k, key)) {
      // The size check keeps a lone quote character from being taken as both ends of a pair.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
      }
      // v points into lines, which ends with this function, so the value is copied.
      return std::string(v);
    }
  }
  return std::nullopt;
}

}  // namespace

uint32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                              std::string_view path) {
  std::optional<std::string> value = ReadValue(section, key, path);
  // Only a missing or empty value gives the default; one without leading digits, such as "abc",
  // gives 0.
  if (!value || value->empty()) return static_cast<uint32_t>(defaultValue);
  std::string_view v = std::string_view(*value).substr(0, 30);
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
    negative = v[i] == '-';
    ++i;
  }
  uint32_t result = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    // Unsigned arithmetic wraps modulo 2^32: "4294967297" gives 1.
    result = result * 10u + static_cast<uint32_t>(v[i] - '0');
  }
  return negative ? 0u - result : result;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view path) {
  std::optional<std::string> value = ReadValue(section, key, path);
  if (value) return *value;
  // The default loses its trailing spaces.
  while (!defaultValue.empty() && defaultValue.back() == ' ') defaultValue.remove_suffix(1);
  return std::string(defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view path) {
  std::string data;
  // A missing file is created; one that exists but cannot be read is left alone.
  if (!ReadWholeFile(path, data) && PathExists(path)) return false;
  std::vector<Line> lines = SplitLines(data);
  // New lines take the first line end found in the file, or CR LF when it has none.
  std::string eol = "\r\n";
  for (const Line& l : lines) {
    if (!l.end.empty()) {
      eol = l.end;
      break;
    }
  }
  std::string keyLine = std::string(key) + "=" + std::string(value);

  size_t begin = 0, end = 0;
  if (FindSection(lines, section, begin, end)) {
    bool replaced = false;
    for (size_t i = begin + 1; i < end; ++i) {
      std::string_view k, v;
      if (KeyValue(lines[i].text, k, v) && CompareEqualNoCase(k, key)) {
        // The line keeps its own end. k and v pointed into the old text and must not be used after
        // this, so the loop ends here.
        lines[i].text = keyLine;
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      // After the section's last non-empty line.
      size_t at = end;
      while (at > begin + 1 && Trim(lines[at - 1].text).empty()) --at;
      // A last line without an end would otherwise run together with the new key. In "[A]", "x=1",
      // "", "[B]", a new key for A starts at index 3, steps back over the blank line and goes in
      // at 2. The header itself is never passed, so at - 1 is a valid index.
      if (lines[at - 1].end.empty()) lines[at - 1].end = eol;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{keyLine, eol});
    }
  } else {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = eol;
    lines.push_back(Line{"[" + std::string(section) + "]", eol});
    lines.push_back(Line{keyLine, eol});
  }

  std::string out;
  for (const Line& l : lines) out += l.text + l.end;
  return WriteFileAtomic(path, out);
}

}  // namespace plat
