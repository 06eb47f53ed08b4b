// The HUD sheet "system00" and the title's glyph sheet "title01".
#include "tools/samplepics/Looks.h"
#include "tools/samplepics/Palette.h"
#include "tools/samplepics/Sheets.h"

namespace {

// Glyphs of the characters first..last at rect = code + offset.
void AddGlyphs(SheetBuilder& sheet, char first, char last, int offset, int w, int h, uint32_t colour) {
  for (char c = first; c <= last; ++c) sheet.Add(c + offset, w, h, GlyphLook(c, colour));
}

// system00: glyphs ' '..'Z' at code + 2 (34..92); 93 delete, 94 end (name entry); 172 bomb icon;
// 175 score label; 176 familiar icon; 177 combo label; 178 bomb label; 179 combo frame; 180 combo
// timer; 336 boss bar frame; 337 boss bar; 339 demo emblem; 341 fps label; 343 boss bonus caption;
// 345 boss bonus panel; 377 rate sign; 378 rate end; rate digits at code + 331 (379..388); 390 gem
// gauge frame; 391 gem gauge bar; 392 gem gauge label; 394 slow mark; 398 aura; 403 message
// window; 404 prompt.
bool WriteSystemSheet(const std::string& dir) {
  SheetBuilder sheet(512, 405);
  AddGlyphs(sheet, ' ', 'Z', 2, 12, 16, WHITE);
  sheet.Add(93, 36, 16, PanelLook("DEL", PANEL, EDGE, WHITE, 2));
  sheet.Add(94, 36, 16, PanelLook("END", PANEL, EDGE, WHITE, 2));
  sheet.Add(172, 16, 16, DiscLook(0xFFFF4040u));
  sheet.Add(175, 64, 16, TextLook("SCORE", 0xFFA0D0FFu, 2));
  sheet.Add(176, 16, 16, DiscLook(0xFF40FF80u, 0.4f));
  sheet.Add(177, 64, 16, TextLook("COMBO", 0xFFFFC080u, 2));
  sheet.Add(178, 32, 10, TextLook("BOMB", 0xFFFF8080u, 1));
  sheet.Add(179, 104, 10, FrameLook(WHITE, 1));
  sheet.Add(180, 100, 6, BarLook());
  sheet.Add(336, 264, 14, FrameLook(WHITE, 2));
  sheet.Add(337, 256, 8, BarLook());
  sheet.Add(339, 144, 24, PanelLook("DEMO PLAY", PANEL, EDGE, YELLOW, 2));
  sheet.Add(341, 40, 16, TextLook("FPS", WHITE, 2));
  sheet.Add(343, 128, 16, TextLook("BOSS BONUS", YELLOW, 2));
  sheet.Add(345, 208, 48, PanelLook("", PANEL, EDGE, WHITE));
  sheet.Add(377, 16, 16, TextLook("X", YELLOW, 2));
  sheet.Add(378, 16, 16, TextLook("!", YELLOW, 2));
  AddGlyphs(sheet, '0', '9', 331, 12, 16, YELLOW);
  sheet.Add(390, 120, 12, FrameLook(WHITE, 2));
  sheet.Add(391, 116, 8, BarLook());
  sheet.Add(392, 32, 10, TextLook("GEM", 0xFF80FFC0u, 1));
  sheet.Add(394, 24, 24, DiscLook(0xFF80FFFFu, 0.7f));
  sheet.Add(398, 64, 64, GlowLook(0xFFFF80FFu));
  sheet.Add(403, 480, 72, PanelLook("", PANEL, EDGE, WHITE));
  sheet.Add(404, 16, 16, ArrowLook(WHITE));
  return sheet.Write(dir, "system00.png", "system00.rct");
}

// title01: glyphs ' '..'Z' at code + 2 (34..92, the ranking's small set) and '0'..'Z' at
// code + 52 (100..142, the large set of the title texts). The large cells are low, so lines
// drawn 12 (title) or 20 (ranking, at scale 0.8) apart stay clear of each other.
bool WriteTitleGlyphSheet(const std::string& dir) {
  SheetBuilder sheet(512, 143);
  AddGlyphs(sheet, ' ', 'Z', 2, 12, 16, WHITE);
  AddGlyphs(sheet, '0', 'Z', 52, 20, 24, WHITE);
  return sheet.Write(dir, "title01.png", "title01.rct");
}

}  // namespace

bool WriteGlyphSheets(const std::string& dir) { return WriteSystemSheet(dir) && WriteTitleGlyphSheet(dir); }
