#include "screens/CContinueTask.h"

#include "core/FrameArgs.h"
#include "scenes/GameStatus.h"

CContinueTask::CContinueTask(const ContinueParams& record, FrameArgs* args) : params(record) {
  args->status->systemHold = 1;
}
