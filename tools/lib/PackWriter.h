#pragma once
// Writes pack archives in the layout the game's pack file reader expects.
#include <cstdint>
#include <string>
#include <vector>

struct PackMember {
  std::string name;   // at most 15 bytes, no zero byte
  std::string bytes;  // the member's data, unscrambled
};

// The archive's bytes: header, scrambled directory, then each member's scrambled data in order.
// False (and an explanation in error) when a name does not fit or the archive would pass 4 GiB.
bool BuildPackArchive(const std::vector<PackMember>& members, std::string& out, std::string& error);

// BuildPackArchive, written to path.
bool WritePackArchive(const std::string& path, const std::vector<PackMember>& members, std::string& error);
