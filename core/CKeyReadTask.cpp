/*
 * Refreshes the shared key input object on the move pass, and on the second pass dies along with
 * its parent.
 */
#include "core/CKeyReadTask.h"

#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"

CKeyReadTask::CKeyReadTask(const uint32_t& record) : params(record) {}

CKeyReadTask::~CKeyReadTask() = default;

void CKeyReadTask::Move(FrameArgs* args) { args->keyInput->Update(); }

void CKeyReadTask::Pass2(FrameArgs* args) { FollowParent(args); }

uint32_t* CKeyReadTask::GetParams() { return &params; }
