#include "stage/chars/CPlayerTask.h"

CPlayerTask::CPlayerTask(const CharState& record, FrameArgs* args) : CCharTask(record, args) {}
