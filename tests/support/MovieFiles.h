#pragma once
// Small MPEG-1 files made by ffmpeg for the movie tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace q7test {

// Writes an MPEG-1 file from an ffmpeg lavfi picture source, e.g. "color=c=red:s=192x144:r=25:d=0.4",
// with an MP2 sound track from the lavfi sound source when one is given, e.g. "sine=d=1".
inline void MakeMovie(const std::string& path, const std::string& source, const std::string& sound = "") {
  std::string command = "ffmpeg -v error -y -f lavfi -i '" + source + "'";
  if (!sound.empty()) command += " -f lavfi -i '" + sound + "' -c:a mp2 -b:a 128k";
  command += " -c:v mpeg1video -f mpeg '" + path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A solid colour clip of the size and length.
inline std::string Solid(const std::string& colour, int width, int height, double seconds) {
  return "color=c=" + colour + ":s=" + std::to_string(width) + "x" + std::to_string(height) +
         ":r=25:d=" + std::to_string(seconds);
}

}  // namespace q7test
