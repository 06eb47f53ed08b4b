// The title's picture sheet "title00" and the ending pictures.
#include "tools/samplepics/Looks.h"
#include "tools/samplepics/Palette.h"
#include "tools/samplepics/Sheets.h"

namespace {

// title00:
//   1 logo, 2 emblem, 3 bottom strip;
//   4..8 menu items game start, stage select, ranking, options, exit (not selected), 9..13 selected;
//   14..18 the items' descriptions;
//   19..26 option rows difficulty .. auto slow, exit (selected), 27..34 not selected;
//   35..47 option choices (selected), 48..60 not selected, in the order of the option characters;
//   61 options and ranking background; 62 ranking row frame; 63..66 character pictures;
//   67..70 familiar pictures; 71..73 difficulty signs 0..2; 74 ranking heading; 75..81 table titles.
bool WriteTitleSheet(const std::string& dir) {
  SheetBuilder sheet(1024, 82);
  sheet.Add(1, 512, 128, PictureLook("Q7 SYSTEM", 0xFF203080u, 0xFF601040u, LIT));
  sheet.Add(2, 256, 256, [](Canvas& c, int x, int y, int w, int h) {
    c.Glow(x, y, w, h, 0xFF4080FFu);
    c.Ellipse(x + w / 4, y + h / 4, w / 2, h / 2, 0xFF2050A0u);
    c.Ellipse(x + w / 8, y + h * 3 / 8, w * 3 / 4, h / 4, 0xFFA0C0FFu, 0.85f);
  });
  sheet.Add(3, 640, 24, PanelLook("", 0x80000000u, 0x80FFFFFFu, WHITE));
  const char* items[] = {"GAME START", "STAGE SELECT", "RANKING", "OPTION", "EXIT"};
  for (int i = 0; i < 5; ++i) sheet.Add(4 + i, 176, 18, TextLook(items[i], DIM, 2));
  for (int i = 0; i < 5; ++i) sheet.Add(9 + i, 176, 18, PanelLook(items[i], 0x80402000u, LIT, LIT, 2));
  const char* descriptions[] = {"START A NEW GAME FROM THE FIRST STAGE", "PLAY ONE STAGE OF YOUR CHOICE",
                                "SHOW THE HIGH SCORES", "CHANGE THE GAME SETTINGS", "QUIT THE GAME"};
  for (int i = 0; i < 5; ++i) sheet.Add(14 + i, 448, 18, TextLook(descriptions[i], WHITE, 2));
  const char* rows[] = {"DIFFICULTY", "BG LIGHT", "MUSIC", "SOUND", "DRAW HALF", "EFFECT CUT", "AUTO SLOW", "EXIT"};
  for (int i = 0; i < 8; ++i) sheet.Add(19 + i, 176, 24, PanelLook(rows[i], 0x80402000u, LIT, LIT, 2));
  for (int i = 0; i < 8; ++i) sheet.Add(27 + i, 176, 24, TextLook(rows[i], DIM, 2));
  // Choices 37..49 of the option screen: difficulty 1, 0, 2; light 1..4, 0; off, on (music, sound,
  // auto slow); on, off (draw half); on (effect cut).
  const char* choices[] = {"EASY", "NORMAL", "HARD", "1", "2", "3", "4", "OFF", "OFF", "ON", "ON", "OFF", "ON"};
  for (int selected = 0; selected < 2; ++selected) {
    for (int i = 0; i < 13; ++i) {
      const int w = i < 3 ? 72 : i <= 6 ? 28 : 60;
      const int index = (selected ? 35 : 48) + i;
      if (selected)
        sheet.Add(index, w, 20, PanelLook(choices[i], 0x80402000u, LIT, LIT, 2));
      else
        sheet.Add(index, w, 20, TextLook(choices[i], DIM, 2));
    }
  }
  sheet.Add(61, 320, 240, [](Canvas& c, int x, int y, int w, int h) {
    c.Gradient(x, y, w, h, 0xE0101838u, 0xE0301020u);
    c.Frame(x + 4, y + 4, w - 8, h - 8, 1, 0xFF6080C0u);
  });
  sheet.Add(62, 600, 64, PanelLook("", 0x80102040u, EDGE, WHITE));
  for (int i = 0; i < 4; ++i)
    sheet.Add(63 + i, 72, 24, PanelLook(CHARACTER_NAMES[i], CHARACTER_COLOURS[i], WHITE, WHITE, 2));
  for (int i = 0; i < 4; ++i) sheet.Add(67 + i, 72, 28, PanelLook(FAMILIAR_NAMES[i], 0xFF305030u, WHITE, WHITE, 2));
  const char* difficulties[] = {"NORMAL", "EASY", "HARD"};
  for (int i = 0; i < 3; ++i) sheet.Add(71 + i, 72, 16, TextLook(difficulties[i], LIT, 2));
  sheet.Add(74, 224, 40, TextLook("RANKING", LIT, 5));
  const char* tables[] = {"ALL STAGES", "STAGE 1", "STAGE 2", "STAGE 3", "STAGE 4", "STAGE 5", "STAGE 6"};
  for (int i = 0; i < 7; ++i) sheet.Add(75 + i, 256, 28, TextLook(tables[i], WHITE, 3));
  return sheet.Write(dir, "title00.png", "title00.rct");
}

// end_*: 1 the character's ending picture, 2 the closing words that scroll up (shared rect file
// "end_kyotu.rct").
bool WriteEndingSheet(const std::string& dir, const std::string& png, int character, const std::string& rct) {
  SheetBuilder sheet(1024, 3);
  // The words of sprite 2 stop over the left half of the picture (x 112..368 on the screen), so
  // the picture's own text keeps to its right.
  sheet.Add(1, 512, 384, [character](Canvas& c, int x, int y, int w, int h) {
    PictureLook("", CHARACTER_COLOURS[character], 0xFF101020u, WHITE)(c, x, y, w, h);
    c.TextCentred(x + 320, y + 40, 180, h - 80, std::string(CHARACTER_NAMES[character]) + "\n\nTHE\nEND", WHITE, 5);
  });
  sheet.Add(2, 256, 512, [](Canvas& c, int x, int y, int w, int h) {
    c.Fill(x, y, w, h, CLEAR);
    c.TextCentred(x, y, w, h, "THANK YOU\nFOR PLAYING\n\n\nSAMPLE DATA\nSET\n\n\nPRESS CANCEL", WHITE, 3);
  });
  return sheet.Write(dir, png, rct);
}

}  // namespace

bool WriteMenuSheets(const std::string& dir) {
  return WriteTitleSheet(dir) && WriteEndingSheet(dir, "end_sora.png", 0, "end_kyotu.rct") &&
         WriteEndingSheet(dir, "end_yunna.png", 1, "") && WriteEndingSheet(dir, "end_arisa.png", 2, "") &&
         WriteEndingSheet(dir, "end_theta.png", 3, "");
}
