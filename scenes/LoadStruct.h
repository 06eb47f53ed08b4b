#pragma once
// One command of the data-load thread and the list the scene sequencer fills with them.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

enum class LoadKind : int32_t {
  Texture = 0,
  XFile = 1,
  CharacterData = 2,
  StageData = 3,
};

struct loadstruct {
  int32_t kind = 0;  // a LoadKind; the thread skips any other value
  int32_t slot = 0;  // TextureSlot or XFileSlot; 0 and unused for character and stage data
  std::string file;
  std::string pack;
  std::string rect;  // rectangle list of a texture; empty for the other kinds
};

using LoadList = std::vector<boost::shared_ptr<loadstruct>>;
