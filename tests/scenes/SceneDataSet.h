#pragma once
// Small made-up scene data written as loose files into a game folder: the pictures, rectangle
// lists, character data and timelines that the scene lists name. Header only, so that the whole-
// program tests of other folders can give the game a title scene too.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/lib/CharAsm.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/RectWriter.h"
#include "tools/lib/StageAsm.h"

namespace scenedata {

// An 8 x 8 picture of one colour.
inline void WritePicture(const std::string& dir, const std::string& name, uint32_t argb) {
  q7test::WriteFile(dir + "/" + name, EncodePng(8, 8, std::vector<uint32_t>(64, argb), true));
}

// count rectangles, each the whole 8 x 8 picture.
inline void WriteRects(const std::string& dir, const std::string& name, size_t count) {
  q7test::WriteFile(dir + "/" + name, EncodeRectList(std::vector<plat::RECT>(count, plat::RECT{0, 0, 8, 8})));
}

inline void WriteCharacters(const std::string& dir, const std::string& name, const std::string& text) {
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(AssembleCharacterDataImage(text, &image, &error)) << error;
  q7test::WriteFile(dir + "/" + name, std::string(image.begin(), image.end()));
}

// ids 0..88 standing still; the title's pictures 0, 15 and 84 of kind 2, the rest of kind 0;
// 85 opens and starts the opening movie.
inline std::string TitleCharacters() {
  std::string text = "type idle script=@halt\n";
  for (int id = 0; id <= 88; ++id) {
    const int kind = id == 0 || id == 15 || id == 84 ? 2 : 0;
    text += "def c" + std::to_string(id) + " kind=" + std::to_string(kind) + " speed=1.0 init=@" +
            (id == 85 ? "movie" : "halt") + " initial=@idle\n";
  }
  return text + "halt:\n  Halt\nmovie:\n  LoadMovie 14\n  StartMovie 0\n  Halt\n";
}

// The files of the title scene's list.
inline void WriteTitleScene(const std::string& dir) {
  WritePicture(dir, "title00.png", 0xFF204080);
  WriteRects(dir, "title00.rct", 8);
  WritePicture(dir, "title01.png", 0xFF802040);
  WriteRects(dir, "title01.rct", 143);
  WriteCharacters(dir, "title.bin", TitleCharacters());
}

// The loading picture: rectangle 1 the emblem's base, 2 the spinning emblem.
inline void WriteLoadingPicture(const std::string& dir, uint32_t argb) {
  WritePicture(dir, "loading.png", argb);
  WriteRects(dir, "loading.rct", 3);
}

// The pictures, character data and timeline of a stage's list (meshes left out: a missing mesh
// loads as an empty one). The timeline holds only its end record.
inline void WriteStageScene(const std::string& dir, int stage, int character, int familiar) {
  const char* familiars[] = {"f00_wisp", "f01_val", "f02_dry"};
  if (familiar >= 0 && familiar < 3) {
    WritePicture(dir, std::string(familiars[familiar]) + ".png", 0xFF00FF00);
    WriteRects(dir, std::string(familiars[familiar]) + ".rct", 32);
  }
  const char* sheets[4][2] = {
      {"sora0", "sora0_bo"}, {"yunna0", "yun0_bo"}, {"arisa0", "arisa0_bo"}, {"arisa0", "arisa0_bo"}};
  const char* talks[] = {"stx_tlk_s", "stx_tlk_y", "stx_tlk_a", "stx_tlk_t"};
  for (const char* sheet : sheets[character]) {
    WritePicture(dir, std::string(sheet) + ".png", 0xFF0000FF);
    WriteRects(dir, std::string(sheet) + ".rct", 3);
  }
  WritePicture(dir, std::string(talks[character]) + ".png", 0xFF0000FF);
  WriteRects(dir, "stx_tlk_s.rct", 2);
  const std::string n = std::to_string(stage + 1);
  for (const std::string& picture :
       {"st" + n + "_ene0", "st" + n + "_titl", "st" + n + "_bo0", "st" + n + "_tlk_b", std::string("st1_tlk_b"),
        std::string("st6_tlk_b"), std::string("st6_tlk_b2"), std::string("system00"), std::string("s_clear0"),
        std::string("s_clear1"), std::string("lensf0")})
    WritePicture(dir, picture + ".png", 0xFFFF0000);
  for (const std::string& rects :
       {"st" + n + "_ene0", std::string("st1_titl"), std::string("st1_bo0"), std::string("stx_tlk_b"),
        std::string("system00"), std::string("s_clear0"), std::string("s_clear1"), std::string("lensf0")})
    WriteRects(dir, rects + ".rct", 405);
  WriteCharacters(dir, "stage0" + n + ".bin",
                  "type idle script=@halt\ndef c0 init=@halt initial=@idle\nhalt:\n  Halt\n");
  StageCommand end{};
  end.frame = 17999;
  const std::vector<uint8_t> timeline = WriteStageData({end});
  q7test::WriteFile(dir + "/stage0" + n + ".stg", std::string(timeline.begin(), timeline.end()));
}

}  // namespace scenedata
