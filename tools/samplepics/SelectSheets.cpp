// The pictures of the character select and the stage select.
#include "tools/samplepics/Looks.h"
#include "tools/samplepics/Palette.h"
#include "tools/samplepics/Sheets.h"

namespace {

// The see-through window both select screens lay over their 3D background (drawn at scale 2).
void Window(Canvas& c, int x, int y, int w, int h) {
  c.Frame(x, y, w, h, 8, 0xC0081028u);
  c.Frame(x + 8, y + 8, w - 16, h - 16, 1, 0xFF6080C0u);
}

// chrsel_g: 1 window, 2 bottom strip, 3 heading, 4 logo, 5 normal-play mark, 6 line, 7..9 key
// hints, 10 text area, 11 panel, 12..14 character rows, 15 cursor, 16 name plate, 17 and 18 the
// familiar choice's arrows (right, left), 19..22 familiar pictures, 23..25 familiar names.
bool WriteCharacterSelectSheet(const std::string& dir) {
  SheetBuilder sheet(1024, 26);
  sheet.Add(1, 320, 240, Window);
  sheet.Add(2, 640, 40, PanelLook("", PANEL, EDGE, WHITE));
  sheet.Add(3, 256, 32, TextLook("CHARACTER SELECT", LIT, 3));
  sheet.Add(4, 160, 16, TextLook("Q7 SYSTEM", EDGE, 2));
  sheet.Add(5, 96, 20, PanelLook("NORMAL", 0xC0402000u, LIT, LIT, 2));
  sheet.Add(6, 640, 4, BarLook());
  const char* hints[] = {"CHOOSE", "DECIDE", "CANCEL"};
  for (int i = 0; i < 3; ++i) sheet.Add(7 + i, 88, 20, TextLook(hints[i], WHITE, 2));
  sheet.Add(10, 640, 72, PanelLook("", 0x80000000u, 0x80FFFFFFu, WHITE));
  sheet.Add(11, 400, 200, PanelLook("", PANEL, EDGE, WHITE));
  for (int i = 0; i < 3; ++i)
    sheet.Add(12 + i, 200, 32, PanelLook(CHARACTER_NAMES[i], CHARACTER_COLOURS[i], WHITE, WHITE, 3));
  sheet.Add(15, 24, 24, ArrowLook(LIT));
  sheet.Add(16, 192, 36, PanelLook("", PANEL, LIT, WHITE));
  sheet.Add(17, 24, 24, ArrowLook(LIT));
  sheet.Add(18, 24, 24, ArrowLook(LIT, true));
  for (int i = 0; i < 4; ++i)
    sheet.Add(19 + i, 128, 128, [i](Canvas& c, int x, int y, int w, int h) {
      c.Glow(x, y, w, h, FAMILIAR_COLOURS[i]);
      c.Ellipse(x + w / 4, y + h / 4, w / 2, h / 2, FAMILIAR_COLOURS[i]);
      c.TextCentred(x, y + h / 4, w, h / 2, FAMILIAR_NAMES[i], WHITE, 3);
    });
  for (int i = 0; i < 3; ++i) sheet.Add(23 + i, 160, 24, TextLook(FAMILIAR_NAMES[i], WHITE, 3));
  return sheet.Write(dir, "chrsel_g.png", "chrsel_g.rct");
}

// chse_*: 1 portrait, 2 text, 3 name (shared rect file "chse_sora.rct").
bool WritePortraitSheet(const std::string& dir, int character, const std::string& png, const std::string& rct) {
  SheetBuilder sheet(512, 4);
  const uint32_t colour = CHARACTER_COLOURS[character];
  sheet.Add(1, 256, 320, [=](Canvas& c, int x, int y, int w, int h) {
    c.Gradient(x, y, w, h, colour, 0x00000000u);
    ShipLook(0xFFE0E0F0u, colour, 0)(c, x + 32, y + 80, w - 64, h / 3);
    c.TextCentred(x, y + 8, w, 48, CHARACTER_NAMES[character], WHITE, 5);
  });
  const char* texts[] = {"QUICK SHOTS\nSTEADY FLIGHT", "SLOW HEAVY SHOTS\nWIDE SPREAD", "QUICK SHOTS\nSHARP TURNS",
                         "THE HIDDEN PILOT\nFLIES LIKE ARISA"};
  sheet.Add(2, 384, 64, TextLook(texts[character], WHITE, 3));
  sheet.Add(3, 160, 24, TextLook(CHARACTER_NAMES[character], LIT, 3));
  return sheet.Write(dir, png, rct);
}

// stsel_g: 1 window, 2 heading, 3 line, 4 bottom strip, 5..7 key hints, 8 text area, 9..14 stage
// icons, 15 cursor frame, 16 caption plate.
bool WriteStageSelectSheet(const std::string& dir) {
  SheetBuilder sheet(1024, 17);
  sheet.Add(1, 320, 240, Window);
  sheet.Add(2, 192, 24, TextLook("STAGE SELECT", LIT, 3));
  sheet.Add(3, 640, 4, BarLook());
  sheet.Add(4, 640, 40, PanelLook("", PANEL, EDGE, WHITE));
  const char* hints[] = {"CHOOSE", "DECIDE", "CANCEL"};
  for (int i = 0; i < 3; ++i) sheet.Add(5 + i, 88, 20, TextLook(hints[i], WHITE, 2));
  sheet.Add(8, 640, 72, PanelLook("", 0x80000000u, 0x80FFFFFFu, WHITE));
  for (int s = 0; s < 6; ++s)
    sheet.Add(9 + s, 64, 48, PanelLook("ST" + std::to_string(s + 1), STAGE_COLOURS[s], WHITE, WHITE, 3));
  sheet.Add(15, 72, 56, FrameLook(LIT, 3));
  sheet.Add(16, 320, 40, FrameLook(LIT, 2));
  return sheet.Write(dir, "stsel_g.png", "stsel_g.rct");
}

// stsel_1 and stsel_2: 1..3 the pictures of stages 1..3 and 4..6 (shared rect file "stsel_1.rct").
bool WriteStagePictureSheet(const std::string& dir, int firstStage, const std::string& png, const std::string& rct) {
  SheetBuilder sheet(512, 4);
  for (int i = 0; i < 3; ++i) {
    const int s = firstStage + i;
    sheet.Add(1 + i, 384, 160,
              PictureLook("STAGE " + std::to_string(s + 1) + "\n" + STAGE_NAMES[s], STAGE_COLOURS[s], 0xFF000000u, WHITE));
  }
  return sheet.Write(dir, png, rct);
}

}  // namespace

bool WriteSelectSheets(const std::string& dir) {
  const char* portraits[] = {"chse_sora.png", "chse_yun.png", "chse_ari.png", "chse_the.png"};
  for (int i = 0; i < 4; ++i)
    if (!WritePortraitSheet(dir, i, portraits[i], i == 0 ? "chse_sora.rct" : "")) return false;
  return WriteCharacterSelectSheet(dir) && WriteStageSelectSheet(dir) &&
         WriteStagePictureSheet(dir, 0, "stsel_1.png", "stsel_1.rct") &&
         WriteStagePictureSheet(dir, 3, "stsel_2.png", "");
}
