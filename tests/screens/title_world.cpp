/*
 * Builds the title scene's test data as text and wraps it in a world whose tasks can be inspected.
 * The constructor passes the generated definitions to the base world, then writes the settings
 * file if there is text for it. InstallMovie comes after that, because the texture it creates
 * reads the settings. OptionsOf and SetOptions are inverses and must keep the same field order.
 */
#include "tests/screens/title_world.h"

#include <boost/shared_ptr.hpp>

#include "graphics/CMovieTexture.h"
#include "stage/chars/CCharTask.h"

namespace titletest {

std::string TitleData() {
  std::string text;
  for (int id = 0; id <= 88; ++id) {
    const bool picture = id == 0 || id == 15 || id == 84;
    const int kind = picture ? 2 : id == 85 ? 4 : 0;
    const bool lit = id == 2 || id == 9 || id == 12 || id == 13 || id == 14;
    text += "def " + std::to_string(id) + " c" + std::to_string(id) + " kind=" + std::to_string(kind) +
            " speed=4.0 layer=3 tex=29 init=" + (id == 85 ? "@movie" : "@halt") +
            (lit ? " initial=@lit\n" : " initial=@plain\n");
  }
  text +=
      "type plain script=@halt size=16,16 sprites=1\n"
      "type lit script=@halt size=16,16 sprites=2\n"
      "halt:\n  Halt\n"
      "movie:\n  LoadMovie 14\n  StartMovie 0\n  Halt\n";
  return text;
}

GameOptions OptionsOf(const GameStatus& s) {
  return {s.difficulty, s.bglight, s.playbgm, s.playse, s.drawhalf, s.effectcut, s.autoslowmove};
}

void SetOptions(GameStatus& s, const GameOptions& o) {
  s.difficulty = o[0];
  s.bglight = o[1];
  s.playbgm = o[2];
  s.playse = o[3];
  s.drawhalf = o[4];
  s.effectcut = o[5];
  s.autoslowmove = o[6];
}

TitleWorld::TitleWorld(const std::string& settings) : OverlayWorld(TitleData()) {
  if (!settings.empty()) q7test::WriteFile(dir.File("q7env.ini"), settings);
  // Set after the base world is built.
  status.titleEntryCount = 2;
}

CMovieTexture* TitleWorld::InstallMovie() {
  // The texture slot owns the movie through its shared_ptr. The returned raw pointer is a view
  // that lasts only while something still holds the texture.
  auto* movie = new CMovieTexture(args.graphic);
  args.graphic->textureSlots[TEX_MOVTEX] = boost::shared_ptr<CTextureBase>(movie);
  return movie;
}

void TitleWorld::Unlock() { scoreData.GetProgressRecord().counters[5] = 1; }

// A task must be a CCharTask and have the exact priority to be listed.
std::vector<int> TitleWorld::Ids(int32_t priority) const {
  std::vector<int> ids;
  for (CTaskControlBase* task : controller.tasks)
    if (auto* character = dynamic_cast<CCharTask*>(task); character && task->priority == priority)
      ids.push_back(character->state.charId);
  return ids;
}

}  // namespace titletest
