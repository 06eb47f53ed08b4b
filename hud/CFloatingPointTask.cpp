#include "hud/CFloatingPointTask.h"

CFloatingPointTask::CFloatingPointTask(const FloatingPointParams& record) : params(record) {}

void CFloatingPointTask::Pass2(FrameArgs* args) { FollowParent(args); }
