#include "scenes/CSystemTask.h"

CSystemTask::CSystemTask(const int32_t*) {}

CSystemTask::~CSystemTask() { WaitLoadEnd(); }

// No data-load thread is started yet: nothing to wait for.
void CSystemTask::WaitLoadEnd() {}
