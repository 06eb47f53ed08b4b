#pragma once
// A fresh game folder, made the current directory, that links to the files of the sample data set
// built into Q7_GAME_DIR, and to the test builds of the programs; the log, the score file and the
// settings a run writes are its own.
// Header only, so that the whole-game tests of other folders can play on the sample set too.
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/TempDir.h"

namespace q7test {

class SampleGameFolder {
 public:
  SampleGameFolder() {
    const std::set<std::string> own = {"KST2.LOG", "KST2SC.DAT", "q7env.ini"};
    for (const auto& entry : std::filesystem::directory_iterator(Q7_GAME_DIR)) {
      const std::string name = entry.path().filename().string();
      if (name == "Q7System" || name == "keyconfig" || own.count(name)) continue;
      std::filesystem::create_symlink(entry.path(), folder_.File(name));
    }
    std::filesystem::create_symlink(Q7SYSTEM_PATH, folder_.File("Q7System"));
    std::filesystem::create_symlink(KEYCONFIG_PATH, folder_.File("keyconfig"));
  }

  const std::string& path() const { return folder_.path(); }
  std::string File(const std::string& name) const { return folder_.File(name); }

 private:
  ScopedTempDir folder_;
};

}  // namespace q7test
