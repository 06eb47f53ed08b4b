// Tokens of the text form: names, numbers, "strings" (no escapes), <GUIDs>, braces; comments
// ("//" and "#") and separators are skipped.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/XFileTokens.h"

namespace plat::gfx {

namespace {

constexpr size_t HEADER_SIZE = 16;

class TextSource : public XTokenSource {
 public:
  explicit TextSource(const std::string& s) : s_(s) {}

  // Expects the position to be past the header; a file shorter than that gives End at once. A GUID
  // leaves `text` as it was.
  XTok Next() override {
    SkipSpace();
    if (p_ >= s_.size()) return XTok::End;
    const char c = s_[p_];
    if (c == '{') return ++p_, XTok::Open;
    if (c == '}') return ++p_, XTok::Close;
    if (c == '<') {
      const size_t end = s_.find('>', p_);
      if (end == std::string::npos) return XTok::Bad;
      p_ = end + 1;
      return XTok::Guid;
    }
    if (c == '"') {
      // The search starts after the opening quote, so "" is a valid, empty string.
      const size_t end = s_.find('"', p_ + 1);
      if (end == std::string::npos) return XTok::Bad;
      text = s_.substr(p_ + 1, end - p_ - 1);
      p_ = end + 1;
      return XTok::String;
    }
    // This test comes before the one for names, so whatever starts with a digit must be a number
    // as a whole. "1.5e-3" is read in one piece; for "12abc" strtod stops after two of five
    // characters and the token is Bad.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      size_t end = p_;
      while (end < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[end])) || std::strchr("+-.", s_[end])))
        ++end;
      const std::string digits = s_.substr(p_, end - p_);
      char* stop = nullptr;
      number = std::strtod(digits.c_str(), &stop);
      p_ = end;
      if (stop != digits.c_str() + digits.size()) return XTok::Bad;
      return XTok::Number;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = p_;
      // '-' and '.' may stand inside a name but cannot start one, since the number branch takes
      // them first.
      while (end < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[end])) || s_[end] == '_' || s_[end] == '-' ||
                                 s_[end] == '.'))
        ++end;
      text = s_.substr(p_, end - p_);
      p_ = end;
      return text == "template" ? XTok::Template : XTok::Name;
    }
    return XTok::Bad;
  }

  // Looks at characters only: template bodies hold tokens of their own ("[...]").
  bool SkipTemplateBody() override {
    // The caller has already taken the opening brace, so the count starts at 1: in "a { b } }" it
    // goes 1, 2, 1, 0.
    int depth = 1;
    while (depth > 0) {
      // Skipping comments here keeps a brace inside one from being counted.
      SkipSpace();
      if (p_ >= s_.size()) return false;
      const char c = s_[p_++];
      if (c == '{') ++depth;
      else if (c == '}') --depth;
    }
    return true;
  }

 private:
  // Loops because a comment can be followed by more space or another comment. The newline that
  // ends a comment is left for the next round. A single '/' is not skipped and becomes Bad in
  // Next.
  void SkipSpace() {
    while (p_ < s_.size()) {
      const char c = s_[p_];
      if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';') {
        ++p_;
      } else if (c == '#' || (c == '/' && p_ + 1 < s_.size() && s_[p_ + 1] == '/')) {
        while (p_ < s_.size() && s_[p_] != '\n') ++p_;
      } else {
        break;
      }
    }
  }

  const std::string& s_;
  size_t p_ = HEADER_SIZE;
};

}  // namespace

std::unique_ptr<XTokenSource> TextTokens(const std::string& file) { return std::make_unique<TextSource>(file); }

}  // namespace plat::gfx
