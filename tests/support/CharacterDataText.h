#pragma once
// Character data made from its text form by the project's assembler, for the test worlds.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stage/data/CCharacterData.h"
#include "tools/lib/CharAsm.h"

namespace q7test {

// Assembles the text and parses the image into data; a failure of either is a test failure.
inline void ParseCharacterDataText(const std::string& text, CCharacterData& data) {
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(AssembleCharacterDataImage(text, &image, &error)) << error;
  EXPECT_TRUE(data.Parse(std::span<const uint8_t>(image.data(), image.size())));
}

}  // namespace q7test
