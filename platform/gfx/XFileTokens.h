#pragma once
// Inside the graphics device: the tokens of an X file's body, whichever form stores them. Separators
// (',' and ';') are never handed out: exporters differ in where they put them.
#include <memory>
#include <string>

namespace plat::gfx {

enum class XTok { End, Open, Close, Name, Number, String, Guid, Template, Other, Bad };

class XTokenSource {
 public:
  virtual ~XTokenSource() = default;
  // The next token; Name and String leave their bytes in `text`, Number its value in `number`.
  // Other: a token of template definitions (brackets, type keywords, ...). Bad: a malformed token
  // or one that runs past the end of the data.
  virtual XTok Next() = 0;
  // After "template Name {": skips to the brace that closes the template.
  virtual bool SkipTemplateBody() = 0;

  std::string text;
  double number = 0.0;
};

// The body of a whole file (header included, reading starts after it) in the text form, and in
// the binary form with floats of 4 or 8 bytes. The file must outlive the source.
std::unique_ptr<XTokenSource> TextTokens(const std::string& file);
std::unique_ptr<XTokenSource> BinaryTokens(const std::string& file, bool doubles);

}  // namespace plat::gfx
