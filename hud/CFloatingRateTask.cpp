#include "hud/CFloatingRateTask.h"

CFloatingRateTask::CFloatingRateTask(const FloatingRateParams& record) : params(record) {}

void CFloatingRateTask::Pass2(FrameArgs* args) { FollowParent(args); }
