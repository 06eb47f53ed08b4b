// The pictures of the stages: player, familiar and talk sheets, the stages' own sheets, the
// stage-clear banners and the lens flare.
#include "tools/samplepics/Looks.h"
#include "tools/samplepics/Palette.h"
#include "tools/samplepics/Sheets.h"

namespace {

std::string StageNumber(int s) { return std::to_string(s + 1); }

// sora0, yunna0, arisa0: 1 and 2 level flight, 3 up, 4 down, 5 front shot, 6 rear shot, 7 bomb
// wave, 8 death burst.
bool WritePlayerSheet(const std::string& dir, int character, const std::string& name) {
  SheetBuilder sheet(256, 9);
  const uint32_t colour = CHARACTER_COLOURS[character];
  sheet.Add(1, 48, 32, ShipLook(0xFFE0E0F0u, colour, 0));
  sheet.Add(2, 48, 32, [colour](Canvas& c, int x, int y, int w, int h) {
    ShipLook(0xFFE0E0F0u, colour, 0)(c, x, y, w, h);
    c.Fill(x, y + h / 2 - 2, 6, 4, 0xFFFFA020u);  // engine flame
  });
  sheet.Add(3, 48, 32, ShipLook(0xFFE0E0F0u, colour, -1));
  sheet.Add(4, 48, 32, ShipLook(0xFFE0E0F0u, colour, 1));
  sheet.Add(5, 24, 8, [colour](Canvas& c, int x, int y, int w, int h) {
    c.Ellipse(x, y, w, h, colour);
    c.Ellipse(x + 4, y + 2, w - 8, h - 4, WHITE);
  });
  sheet.Add(6, 24, 8, DiscLook(0xFFFFC060u));
  sheet.Add(7, 128, 128, GlowLook(0xFFFFFFFFu));
  sheet.Add(8, 64, 64, GlowLook(0xFFFFA040u));
  return sheet.Write(dir, name + ".png", name + ".rct");
}

// sora0_bo, yun0_bo, arisa0_bo: 1 face, 2 life icon.
bool WriteFaceSheet(const std::string& dir, int character, const std::string& name) {
  SheetBuilder sheet(128, 3);
  sheet.Add(1, 64, 64, PanelLook(std::string(1, CHARACTER_NAMES[character][0]), CHARACTER_COLOURS[character], WHITE,
                                 WHITE, 6));
  sheet.Add(2, 16, 16, ShipLook(0xFFE0E0F0u, CHARACTER_COLOURS[character], 0));
  return sheet.Write(dir, name + ".png", name + ".rct");
}

// f00_wisp, f01_val, f02_dry: 1 and 2 the familiar, 3 its shot; 30 energy bar frame, 31 energy bar.
bool WriteFamiliarSheet(const std::string& dir, int familiar, const std::string& name) {
  SheetBuilder sheet(256, 32);
  const uint32_t colour = FAMILIAR_COLOURS[familiar];
  sheet.Add(1, 24, 24, DiscLook(colour));
  sheet.Add(2, 24, 24, [colour](Canvas& c, int x, int y, int w, int h) {
    c.Glow(x, y, w, h, WHITE);
    c.Ellipse(x + 4, y + 4, w - 8, h - 8, colour);
  });
  sheet.Add(3, 16, 8, DiscLook(colour));
  sheet.Add(30, 104, 12, FrameLook(WHITE, 2));
  sheet.Add(31, 100, 8, BarLook());
  return sheet.Write(dir, name + ".png", name + ".rct");
}

// Talk pictures (slots 12, 27, 28): 1 the speaker.
bool WriteTalkSheet(const std::string& dir, const std::string& png, const std::string& text, uint32_t colour,
                    const std::string& rct) {
  SheetBuilder sheet(256, 2);
  sheet.Add(1, 128, 160, PictureLook(text, colour, 0xFF000000u, WHITE));
  return sheet.Write(dir, png, rct);
}

// stN_titl: 1 stage number, 2 stage name (shared rect file "st1_titl.rct").
bool WriteStageTitleSheet(const std::string& dir, int s) {
  SheetBuilder sheet(512, 3);
  sheet.Add(1, 320, 48, TextLook("STAGE " + StageNumber(s), WHITE, 6));
  sheet.Add(2, 320, 32, TextLook(STAGE_NAMES[s], LIT, 4));
  return sheet.Write(dir, "st" + StageNumber(s) + "_titl.png", s == 0 ? "st1_titl.rct" : "");
}

// stN_bo0: 1 and 2 the boss, 3 its large shot (shared rect file "st1_bo0.rct").
bool WriteBossSheet(const std::string& dir, int s) {
  SheetBuilder sheet(512, 4);
  const uint32_t colour = STAGE_COLOURS[s];
  for (int frame = 0; frame < 2; ++frame)
    sheet.Add(1 + frame, 128, 96, [colour, frame, s](Canvas& c, int x, int y, int w, int h) {
      ShipLook(colour, frame ? 0xFFFF4040u : 0xFFFFA040u, 0, true)(c, x, y, w, h);
      c.Ellipse(x + w / 2 - 16, y + h / 2 - 16, 32, 32, frame ? 0xFFFF4040u : 0xFFFFFF80u);
      c.Text(x + w / 2 + 16, y + h / 2 - 7, std::to_string(s + 1), 2, WHITE);
    });
  sheet.Add(3, 24, 24, [](Canvas& c, int x, int y, int w, int h) {
    c.Glow(x, y, w, h, 0xFFFF60FFu);
    c.Ellipse(x + 6, y + 6, w - 12, h - 12, WHITE);
  });
  return sheet.Write(dir, "st" + StageNumber(s) + "_bo0.png", s == 0 ? "st1_bo0.rct" : "");
}

// stN_ene0: 1 and 2 the diving enemy, 3 and 4 the gunship, 5 and 6 the turret, 7 small shot,
// 8 large shot, 9..11 explosion, 12..17 gems of levels 0..5, 18 the full-gauge announcement.
bool WriteEnemySheet(const std::string& dir, int s) {
  SheetBuilder sheet(256, 19);
  const uint32_t colour = STAGE_COLOURS[s];
  sheet.Add(1, 32, 32, DiscLook(colour));
  sheet.Add(2, 32, 32, [colour](Canvas& c, int x, int y, int w, int h) {
    c.Ellipse(x, y, w, h, colour);
    c.Ellipse(x, y, w, h, 0xFFFFFFFFu, 0.8f);
  });
  sheet.Add(3, 40, 24, ShipLook(colour, 0xFFFF6060u, 0, true));
  sheet.Add(4, 40, 24, ShipLook(colour, 0xFFFFB060u, 0, true));
  sheet.Add(5, 32, 32, PanelLook("", colour, WHITE, WHITE));
  sheet.Add(6, 32, 32, PanelLook("", colour, 0xFFFF6060u, WHITE));
  auto shot = [](uint32_t rim) {
    return [rim](Canvas& c, int x, int y, int w, int h) {
      c.Ellipse(x, y, w, h, rim);
      c.Ellipse(x + w / 4, y + h / 4, w / 2, h / 2, WHITE);
    };
  };
  sheet.Add(7, 12, 12, shot(0xFFFF4040u));
  sheet.Add(8, 16, 16, shot(0xFF4080FFu));
  const uint32_t blasts[] = {0xFFFFFFC0u, 0xFFFFA040u, 0xFFC04020u};
  for (int i = 0; i < 3; ++i) sheet.Add(9 + i, 48, 48, GlowLook(blasts[i]));
  const uint32_t gems[] = {0xFF8080FFu, 0xFF40C0FFu, 0xFF40FF80u, 0xFFFFFF40u, 0xFFFF8040u, 0xFFFF40FFu};
  for (int i = 0; i < 6; ++i)
    sheet.Add(12 + i, 16, 16, [gem = gems[i]](Canvas& c, int x, int y, int w, int h) {
      for (int j = 0; j < h; ++j) {
        const int half = (j < h / 2 ? j : h - 1 - j) + 1;
        c.Fill(x + w / 2 - half, y + j, 2 * half, 1, gem);
      }
    });
  sheet.Add(18, 256, 32, TextLook("FULL GAUGE!", 0xFFFF80FFu, 4));
  return sheet.Write(dir, "st" + StageNumber(s) + "_ene0.png", "st" + StageNumber(s) + "_ene0.rct");
}

// A banner's words in the bottom quarter of its picture: the picture is drawn centred on the
// screen, so the words settle below the tally of the stage clear.
SpriteLook BannerLook(const std::string& text, uint32_t ink) {
  return [=](Canvas& c, int x, int y, int w, int h) { c.TextCentred(x, y + h - h / 4, w, h / 4, text, ink, 8); };
}

// s_clear0: 1..4 the banner that also ends a lost game (by character); s_clear1: 1..4 banners.
bool WriteClearSheets(const std::string& dir) {
  SheetBuilder first(512, 5), second(512, 5);
  const char* words[] = {"STAGE CLEAR", "GREAT", "EXCELLENT", "WELL DONE"};
  for (int i = 0; i < 4; ++i) {
    first.Add(1 + i, 384, 256, BannerLook("FINISH", CHARACTER_COLOURS[i] | 0xFF404040u));
    second.Add(1 + i, 384, 256, BannerLook(words[i], LIT));
  }
  return first.Write(dir, "s_clear0.png", "s_clear0.rct") && second.Write(dir, "s_clear1.png", "s_clear1.rct");
}

// lensf0: 1..9 the flare's rings and spots.
bool WriteLensFlareSheet(const std::string& dir) {
  SheetBuilder sheet(256, 10);
  const int sizes[] = {32, 24, 48, 32, 64, 24, 48, 32, 64};
  const uint32_t colours[] = {0xFFFFFFC0u, 0xFFFFC080u, 0xFF80C0FFu, 0xFFC080FFu, 0xFF80FFC0u,
                              0xFFFFFFFFu, 0xFFFF8080u, 0xFF8080FFu, 0xFFFFE0A0u};
  for (int i = 0; i < 9; ++i)
    sheet.Add(1 + i, sizes[i], sizes[i], i % 2 ? DiscLook(colours[i] & 0x80FFFFFFu, 0.7f) : GlowLook(colours[i]));
  return sheet.Write(dir, "lensf0.png", "lensf0.rct");
}

}  // namespace

bool WriteStageSheets(const std::string& dir) {
  bool ok = WritePlayerSheet(dir, 0, "sora0") && WritePlayerSheet(dir, 1, "yunna0") &&
            WritePlayerSheet(dir, 2, "arisa0") && WriteFaceSheet(dir, 0, "sora0_bo") &&
            WriteFaceSheet(dir, 1, "yun0_bo") && WriteFaceSheet(dir, 2, "arisa0_bo") &&
            WriteFamiliarSheet(dir, 0, "f00_wisp") && WriteFamiliarSheet(dir, 1, "f01_val") &&
            WriteFamiliarSheet(dir, 2, "f02_dry") && WriteClearSheets(dir) && WriteLensFlareSheet(dir);
  const char* talks[] = {"stx_tlk_s.png", "stx_tlk_y.png", "stx_tlk_a.png", "stx_tlk_t.png"};
  for (int i = 0; ok && i < 4; ++i)
    ok = WriteTalkSheet(dir, talks[i], CHARACTER_NAMES[i], CHARACTER_COLOURS[i], i == 0 ? "stx_tlk_s.rct" : "");
  for (int s = 0; ok && s < 6; ++s)
    ok = WriteTalkSheet(dir, "st" + StageNumber(s) + "_tlk_b.png", "BOSS\n" + StageNumber(s), STAGE_COLOURS[s],
                        s == 0 ? "stx_tlk_b.rct" : "") &&
         WriteStageTitleSheet(dir, s) && WriteBossSheet(dir, s) && WriteEnemySheet(dir, s);
  return ok && WriteTalkSheet(dir, "st6_tlk_b2.png", "BOSS\n6 B", STAGE_COLOURS[5], "");
}
