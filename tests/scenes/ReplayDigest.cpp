/*
 * Turns the state of a replay's frames into lines of text and compares them with a stored golden
 * file, or writes that file when updating. Digest copies the play's status and hashes its
 * characters, DigestLine prints the result, and ExpectMatchesGolden looks for the first line that
 * differs. DIGEST_COLUMNS and the fields printed by DigestLine must keep the same order, because
 * FirstDifference pairs names with values by position.
 */
#include "tests/scenes/ReplayDigest.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "stage/chars/CCharTask.h"
#include "tests/support/TempDir.h"

namespace scenetest {

namespace {

// FNV-1a over the bytes of a value.
template <typename T>
void Mix(uint64_t& hash, const T& value) {
  // The hash covers the value's bytes as they lie in memory, so it depends on the type's size and
  // byte order. A type with padding would bring in bytes of no fixed value.
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char b : bytes) hash = (hash ^ b) * 0x100000001B3ull;
}

// Printing the bits shows a change that rounding to decimals could hide; 1.0f becomes 3f800000.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// A separator at the end adds no empty part, and empty text gives no parts at all, which is how
// the golden check notices a file without content.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

std::string GoldenPath(const std::string& name) { return std::string(Q7_SOURCE_DIR) + "/tests/scenes/golden/" + name + ".txt"; }

bool Updating() {
  const char* update = std::getenv("Q7_UPDATE_GOLDEN");
  return update && std::strcmp(update, "1") == 0;
}

// The first field in which two lines differ, as "field: golden G, now N".
std::string FirstDifference(const std::string& golden, const std::string& now) {
  const std::vector<std::string> columns = Split(DIGEST_COLUMNS, ' ');
  const std::vector<std::string> a = Split(golden, ' ');
  const std::vector<std::string> b = Split(now, ' ');
  for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)";
    const std::string y = i < b.size() ? b[i] : "(none)";
    // For "3 3 1 100" against "3 3 1 120" the fields differ at index 3, giving "score: golden 100,
    // now 120".
    if (x != y) return (i < columns.size() ? columns[i] : "column " + std::to_string(i)) + ": golden " + x + ", now " + y;
  }
  return "no field";
}

}  // namespace

const char DIGEST_COLUMNS[] = "frame count scene score x y lives bombs gauge tasks characters";

FrameDigest Digest(const SceneWorld& world) {
  const GameStatus& s = world.status;
  // The hash starts at the FNV-1a offset basis and stays there when no task is a character.
  FrameDigest d{s.frameCount, s.scene, s.score, s.playerX, s.playerY, s.lives, s.bombs, s.gemGauge,
                world.controller.tasks.size(), 0xCBF29CE484222325ull};
  for (CTaskControlBase* task : world.controller.tasks) {
    // Other tasks are skipped here but still count in the tasks field. The hash depends on the
    // order of the list, so the same characters in another order give another digest.
    const auto* character = dynamic_cast<const CCharTask*>(task);
    if (!character) continue;
    const CharState& c = character->state;
    Mix(d.characters, c.charId);
    Mix(d.characters, c.typeIndex);
    Mix(d.characters, c.hp);
    Mix(d.characters, c.sprite.x);
    Mix(d.characters, c.sprite.y);
  }
  return d;
}

std::string DigestLine(int frame, const FrameDigest& d) {
  // With every number at its widest the line takes 143 characters, so it fits without being cut.
  char line[200];
  std::snprintf(line, sizeof(line), "%d %" PRId32 " %d %" PRId64 " %08" PRIx32 " %08" PRIx32 " %" PRId32 " %" PRId32
                " %" PRId32 " %zu %016" PRIx64,
                frame, d.frameCount, static_cast<int>(d.scene), d.score, Bits(d.playerX), Bits(d.playerY), d.lives,
                d.bombs, d.gemGauge, d.tasks, d.characters);
  return line;
}

// GoogleTest calls this to print a digest in a failure message. A digest holds no replay frame
// index, so 0 fills that column.
void PrintTo(const FrameDigest& digest, std::ostream* out) { *out << "[" << DIGEST_COLUMNS << "] " << DigestLine(0, digest); }

void ExpectMatchesGolden(const std::string& name, const std::vector<std::string>& lines) {
  const std::string path = GoldenPath(name);
  // In this mode nothing is compared, so the test cannot fail on a difference.
  if (Updating()) {
    std::string text = std::string("# ") + DIGEST_COLUMNS + "\n";
    for (const std::string& line : lines) text += line + "\n";
    q7test::WriteFile(path, text);
    std::printf("wrote %s (%zu frames)\n", path.c_str(), lines.size());
    return;
  }
  std::vector<std::string> golden = Split(q7test::ReadFile(path), '\n');
  ASSERT_FALSE(golden.empty()) << "no golden file " << path << " (scripts/update-replay-goldens.sh writes it)";
  ASSERT_EQ(golden.front(), std::string("# ") + DIGEST_COLUMNS) << path << ": the columns changed";
  // With the header gone, index i means the same frame in both lists.
  golden.erase(golden.begin());
  for (size_t i = 0; i < golden.size() && i < lines.size(); ++i) {
    if (golden[i] != lines[i]) {
      ADD_FAILURE() << name << " differs from its golden file first at frame " << i << ", "
                    << FirstDifference(golden[i], lines[i]) << "\n  golden: " << golden[i] << "\n  now:    " << lines[i];
      return;
    }
  }
  // Reached only when the shared frames all match, so a replay that merely stops early or runs on
  // is reported by its length.
  EXPECT_EQ(lines.size(), golden.size()) << name << ": the replay's frame count differs from its golden file";
}

}  // namespace scenetest
