#pragma once
// The title scene in the overlays' world: the title's character data, an optional settings file
// and the entry counter a run starts with.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/screens/OverlayWorld.h"

class CMovieTexture;

namespace titletest {

// The title's character data, ids 0 to 88: the pictures 0, 15 and 84 of kind 2, the movie
// starter 85 (kind 4) whose init opens movie 14 and starts it, every other id of kind 0. Every
// definition has speed 4 and draws a 16 x 16 sprite on layer 3 from slot 29: rect 2 for the
// selected menu items, rect 1 for everything else.
std::string TitleData();

// The seven game options of the status: difficulty, bglight, playbgm, playse, drawhalf,
// effectcut, autoslowmove.
using GameOptions = std::array<int32_t, 7>;
GameOptions OptionsOf(const GameStatus& status);
void SetOptions(GameStatus& status, const GameOptions& options);

class TitleWorld : public overlaytest::OverlayWorld {
 public:
  // settings: the text of q7env.ini in the current directory; empty for no file.
  explicit TitleWorld(const std::string& settings = "");

  // Puts a movie texture into slot 1 of the graphic the tasks see (made now, so it reads the
  // settings file).
  CMovieTexture* InstallMovie();
  // A finished game unlocks the stage select.
  void Unlock();

  // The character ids of the characters at a priority, in list order.
  std::vector<int> Ids(int32_t priority) const;
  // The first task of that type, or nullptr.
  template <typename T>
  T* Find() const {
    for (CTaskControlBase* task : controller.tasks)
      if (auto* found = dynamic_cast<T*>(task)) return found;
    return nullptr;
  }
  std::string Settings() const { return q7test::ReadFile(dir.File("q7env.ini")); }
};

}  // namespace titletest
