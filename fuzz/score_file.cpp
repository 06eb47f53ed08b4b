// Reads arbitrary bytes as the unscrambled image of the score file (the first byte chooses whether
// its checksum is made right), scrambled as the game stores it and read by the score reader; then
// ranks, inserts and saves a record and reads the written file again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "score/CScoreData.h"
#include "score/ScoreFileFormat.h"
#include "tools/lib/ScoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory("q7fuzz-score-");
  if (size < 1) return 0;
  // The reader ends the process on a file of any other size: that check is not what is fuzzed.
  std::string image(reinterpret_cast<const char*>(data + 1), std::min(size - 1, SCORE_FILE_SIZE));
  image.resize(SCORE_FILE_SIZE, '\0');
  if (data[0] & 1) StoreScoreChecksum(image);
  ScrambleScoreFile(image);
  fuzz::WriteInput("KST2SC.DAT", reinterpret_cast<const uint8_t*>(image.data()), image.size());
  for (int round = 0; round < 2; ++round) {
    CScoreData scores;
    if (!scores.Load("KST2SC.DAT")) __builtin_trap();
    for (uint8_t mode : {uint8_t{0}, uint8_t{1}})
      for (int32_t stage = -1; stage <= 6; ++stage) (void)scores.GetRankPosition(mode, stage);
    ScoreEntry record{};
    record.score = 123456;
    record.stageIndex = static_cast<uint32_t>(data[0] >> 1) & 7u;
    scores.SetCurrentRecord(record);
    scores.InsertCurrentRecord("FUZZ", data[0] >> 7);
    (void)scores.IsUnlocked();
    if (!scores.Save("KST2SC.DAT")) __builtin_trap();
  }
  return 0;
}
