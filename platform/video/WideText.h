#pragma once
// Inside the movie graph: file names given as UTF-16 back to the game's CP932 bytes.
#include <string>

namespace plat::video {

bool WideToAnsi(const char16_t* wide, std::string& out);

}  // namespace plat::video
