#include "score/CScoreData.h"

bool CScoreData::Load(const std::string&) { return false; }
