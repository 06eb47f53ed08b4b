#include "screens/CNameEntryTask.h"

#include <cstring>

#include "core/FrameArgs.h"

namespace {

constexpr int32_t FIRST_SYMBOL = 17;  // "A"

}  // namespace

CNameEntryTask::CNameEntryTask(const NameEntryParams& record) : params(record), state(&CNameEntryTask::Start) {
  std::memset(params.name, 0, sizeof(params.name));
  params.length = 0;
  params.symbol = FIRST_SYMBOL;
}

void CNameEntryTask::Move(FrameArgs* args) {
  ++params.frameCounter;
  (this->*state)(args);
}

void CNameEntryTask::Pass2(FrameArgs* args) { FollowParent(args); }
void CNameEntryTask::Draw(FrameArgs*) {}

void CNameEntryTask::Start(FrameArgs*) {}
void CNameEntryTask::Reset(FrameArgs*) {}
void CNameEntryTask::Input(FrameArgs*) {}
void CNameEntryTask::Leave(FrameArgs*) {}
