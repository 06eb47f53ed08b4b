/*
 * Gives tasks their default behaviour in each pass and the links between them. A task and the
 * TaskRefs to it share one heap cell holding its address; the destructor nulls that cell, so links
 * notice the deletion without being told. Execute runs the steps the frame flags ask for, and by
 * default a dead task requests its own removal in Finish.
 */
#include "core/CTaskControlBase.h"

#include <algorithm>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"

TaskRef::TaskRef(const CTaskControlBase* task) : anchor_(task ? task->anchor_ : nullptr) {}

uint8_t TaskRef::Dead() const {
  if (!anchor_) return 0;
  CTaskControlBase* task = *anchor_;
  return task ? task->dead : 1;
}

CTaskControlBase::CTaskControlBase() : anchor_(std::make_shared<CTaskControlBase*>(this)) {}

CTaskControlBase::~CTaskControlBase() {
  *anchor_ = nullptr;
  children.clear();
}

void CTaskControlBase::Move(FrameArgs*) {}
void CTaskControlBase::Pass2(FrameArgs*) {}
void CTaskControlBase::Draw(FrameArgs*) {}

void CTaskControlBase::Finish(FrameArgs* args) {
  if (dead) RequestDelete(args);
}

void CTaskControlBase::Execute(FrameArgs* args) {
  if (args->doMove) Move(args);
  if (args->doPass2) Pass2(args);
  if (args->doFinish) Finish(args);
  if (args->doDraw && dead == 0) Draw(args);
}

void CTaskControlBase::RequestDelete(FrameArgs* args) { args->controller->deleteCurrent = 1; }

void CTaskControlBase::RemoveChild(CTaskControlBase* child) {
  auto it = std::find_if(children.begin(), children.end(), [child](const TaskRef& r) { return r == child; });
  if (it != children.end()) children.erase(it);
}

std::vector<TaskRef>& CTaskControlBase::Children() {
  std::erase_if(children, [](const TaskRef& r) { return r.IsDeleted(); });
  return children;
}

uint32_t CTaskControlBase::ChildCount() { return static_cast<uint32_t>(Children().size()); }

void CTaskControlBase::FollowParent(FrameArgs*) {
  // A task without a parent is left alone. Marked here, it is removed by the Finish step that
  // follows in Execute.
  if (parent.IsSet() && parent.Dead() == 1) dead = 1;
}
