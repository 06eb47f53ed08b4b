#pragma once
// Inside the platform layer only: the font of every dialog (9 point, the proportional Japanese
// Gothic) and the dialog base units measured from it.

namespace plat {

// As GTK's CSS font properties and as a Pango font description.
inline constexpr const char* DIALOG_FONT_CSS = "font-family: \"IPAPGothic\", sans-serif; font-size: 9pt;";
inline constexpr const char* DIALOG_FONT_PANGO = "IPAPGothic,sans-serif 9";

struct DialogBaseUnits {
  int x = 0;  // pixels of 4 dialog units across
  int y = 0;  // pixels of 8 dialog units down
};
// Measured as Windows does: the average width of the 52 Latin letters, rounded, and the height of
// a line of them.
DialogBaseUnits GetDialogBaseUnits();

}  // namespace plat
