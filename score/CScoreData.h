#pragma once
// The score file and the high-score tables. Unfinished: no table is kept yet and the score file
// is neither read nor written.
#include <string>

class CScoreData {
 public:
  CScoreData() = default;
  CScoreData(const CScoreData&) = delete;
  CScoreData& operator=(const CScoreData&) = delete;

  // Not read yet: always false, and the file is left untouched.
  bool Load(const std::string& file);
};
