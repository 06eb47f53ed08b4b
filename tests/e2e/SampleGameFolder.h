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
  // leftOut: files of the set, as "folder/name", that this folder does not have.
  explicit SampleGameFolder(const std::set<std::string>& leftOut = {}) {
    const std::set<std::string> own = {"KST2.LOG", "KST2SC.DAT", "q7env.ini"};
    const std::set<std::string> programs = {"Q7System", "keyconfig"};
    std::set<std::string> skipped = own;
    skipped.insert(programs.begin(), programs.end());
    Link(Q7_GAME_DIR, "", skipped, leftOut);
    std::filesystem::create_symlink(Q7SYSTEM_PATH, folder_.File("Q7System"));
    std::filesystem::create_symlink(KEYCONFIG_PATH, folder_.File("keyconfig"));
  }

  const std::string& path() const { return folder_.path(); }
  std::string File(const std::string& name) const { return folder_.File(name); }

 private:
  // Links every entry of the folder `from` into `to` (relative to this folder) but the skipped
  // ones; a folder holding a left-out file is made here and linked entry by entry.
  void Link(const std::filesystem::path& from, const std::string& to, const std::set<std::string>& skipped,
            const std::set<std::string>& leftOut) {
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      const std::string name = to + entry.path().filename().string();
      if (skipped.count(name) || leftOut.count(name)) continue;
      const bool holdsLeftOut = entry.is_directory() && [&] {
        for (const std::string& file : leftOut)
          if (file.rfind(name + "/", 0) == 0) return true;
        return false;
      }();
      if (holdsLeftOut) {
        std::filesystem::create_directory(folder_.File(name));
        Link(entry.path(), name + "/", skipped, leftOut);
      } else {
        std::filesystem::create_symlink(entry.path(), folder_.File(name));
      }
    }
  }

  ScopedTempDir folder_;
};

}  // namespace q7test
