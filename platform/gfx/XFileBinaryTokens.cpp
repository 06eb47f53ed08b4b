// Tokens of the binary form: a little-endian 16-bit token number, then the token's record. Integer
// and float lists are handed out one number at a time; every length is checked against the bytes
// that are left before anything is read.
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/gfx/XFileTokens.h"

namespace plat::gfx {

namespace {

constexpr size_t HEADER_SIZE = 16;

enum : uint16_t {
  TOKEN_NAME = 1,  // u32 length, bytes
  TOKEN_STRING = 2,  // u32 length, bytes; a separator token follows
  TOKEN_INTEGER = 3,  // u32
  TOKEN_GUID = 5,  // 16 bytes
  TOKEN_INTEGER_LIST = 6,  // u32 count, u32 each
  TOKEN_FLOAT_LIST = 7,  // u32 count, a float or double each
  TOKEN_OBRACE = 10,
  TOKEN_CBRACE = 11,
  TOKEN_OPAREN = 12,  // 12 .. 18: parentheses, brackets, angles, dot
  TOKEN_DOT = 18,
  TOKEN_COMMA = 19,
  TOKEN_SEMICOLON = 20,
  TOKEN_TEMPLATE = 31,
  TOKEN_WORD = 40,  // 40 .. 52: the type keywords of template members, up to ARRAY
  TOKEN_ARRAY = 52,
};

class BinarySource : public XTokenSource {
 public:
  BinarySource(const std::string& s, bool doubles) : s_(s), floatSize_(doubles ? 8 : 4) {}

  XTok Next() override {
    for (;;) {
      if (listLeft_ > 0) return ListNumber();
      if (p_ >= s_.size()) return XTok::End;
      uint16_t token = 0;
      if (!Read(&token, 2)) return XTok::Bad;
      switch (token) {
        case TOKEN_NAME:
        case TOKEN_STRING: {
          uint32_t length = 0;
          if (!Read(&length, 4) || length > Left()) return XTok::Bad;
          text.assign(s_, p_, length);
          p_ += length;
          return token == TOKEN_NAME ? XTok::Name : XTok::String;
        }
        case TOKEN_INTEGER: {
          uint32_t value = 0;
          if (!Read(&value, 4)) return XTok::Bad;
          number = value;
          return XTok::Number;
        }
        case TOKEN_GUID:
          if (Left() < 16) return XTok::Bad;
          p_ += 16;
          return XTok::Guid;
        case TOKEN_INTEGER_LIST:
        case TOKEN_FLOAT_LIST: {
          uint32_t count = 0;
          if (!Read(&count, 4)) return XTok::Bad;
          listSize_ = token == TOKEN_INTEGER_LIST ? 4 : floatSize_;
          listFloats_ = token == TOKEN_FLOAT_LIST;
          if (count > Left() / listSize_) return XTok::Bad;
          listLeft_ = count;
          continue;
        }
        case TOKEN_OBRACE: return XTok::Open;
        case TOKEN_CBRACE: return XTok::Close;
        case TOKEN_COMMA:
        case TOKEN_SEMICOLON: continue;
        case TOKEN_TEMPLATE: return XTok::Template;
        default:
          if ((token >= TOKEN_OPAREN && token <= TOKEN_DOT) || (token >= TOKEN_WORD && token <= TOKEN_ARRAY))
            return XTok::Other;
          return XTok::Bad;
      }
    }
  }

  bool SkipTemplateBody() override {
    int depth = 1;
    while (depth > 0) {
      const XTok t = Next();
      if (t == XTok::End || t == XTok::Bad) return false;
      if (t == XTok::Open) ++depth;
      else if (t == XTok::Close) --depth;
    }
    return true;
  }

 private:
  size_t Left() const { return s_.size() - p_; }

  bool Read(void* out, size_t n) {
    if (Left() < n) return false;
    std::memcpy(out, s_.data() + p_, n);
    p_ += n;
    return true;
  }

  // The list's length was checked against the data when it began.
  XTok ListNumber() {
    --listLeft_;
    if (!listFloats_) {
      uint32_t value = 0;
      Read(&value, 4);
      number = value;
      return XTok::Number;
    }
    if (listSize_ == 8) {
      Read(&number, 8);
    } else {
      float value = 0.0f;
      Read(&value, 4);
      number = value;
    }
    return XTok::Number;
  }

  const std::string& s_;
  const size_t floatSize_;
  size_t p_ = HEADER_SIZE;
  uint32_t listLeft_ = 0;
  size_t listSize_ = 4;
  bool listFloats_ = false;
};

static_assert(std::endian::native == std::endian::little, "records are copied as they are stored");
static_assert(sizeof(float) == 4 && sizeof(double) == 8);

}  // namespace

std::unique_ptr<XTokenSource> BinaryTokens(const std::string& file, bool doubles) {
  return std::make_unique<BinarySource>(file, doubles);
}

}  // namespace plat::gfx
