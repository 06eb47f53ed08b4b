/*
 * Keeps the tasks in one priority-sorted list and runs Execute down it, deleting tasks on the way.
 * The index firstOfPriority_ has to change with the list at each insertion and erasure. Deleting
 * the task that is running is put off: a flag is set, and Pass acts on it once Execute has
 * returned.
 */
#include "core/CTaskController.h"

#include <iterator>

#include "core/CTaskControlBase.h"

CTaskController::CTaskController() = default;

CTaskController::~CTaskController() {
  for (CTaskControlBase* task : tasks) delete task;
  tasks.clear();
  firstOfPriority_.clear();
}

void CTaskController::AddTask(int32_t priority, CTaskControlBase* task) {
  task->priority = priority;
  // Behind the last task of the same or a lower priority: in front of the first of a higher one.
  const auto higher = firstOfPriority_.upper_bound(priority);
  const Position entry = tasks.insert(higher == firstOfPriority_.end() ? tasks.end() : higher->second, task);
  // Leaves an existing index entry alone: when a second task of priority 1 arrives, the earlier
  // one stays first.
  firstOfPriority_.try_emplace(priority, entry);
}

CTaskController::Position CTaskController::Erase(Position entry, int32_t priority) {
  const auto first = firstOfPriority_.find(priority);
  if (first != firstOfPriority_.end() && first->second == entry) {
    // The index must not keep an erased entry, so first place goes to the next task of equal
    // priority, or the priority leaves the index with its last task.
    const Position next = std::next(entry);
    if (next != tasks.end() && (*next)->priority == priority)
      first->second = next;
    else
      firstOfPriority_.erase(first);
  }
  return tasks.erase(entry);
}

void CTaskController::Pass(FrameArgs* args, PassKind kind, int32_t priority) {
  deleteCurrent = 0;
  auto it = tasks.begin();
  while (it != tasks.end()) {
    CTaskControlBase* task = *it;
    if (kind == PassKind::UpTo && task->priority > priority) return;
    if (!(kind == PassKind::Except && task->priority == priority)) {
      running_ = task;
      task->Execute(args);
      running_ = nullptr;
    }
    // Taken only after Execute, which may have added or deleted the task behind this one.
    auto next = std::next(it);
    if (deleteCurrent || runningDeleted_) {
      deleteCurrent = 0;
      runningDeleted_ = false;
      const int32_t taskPriority = task->priority;
      delete task;
      Erase(it, taskPriority);
    }
    it = next;
  }
}

void CTaskController::ExecuteAll(FrameArgs* args) { Pass(args, PassKind::All, 0); }

void CTaskController::ExecuteAllExcept(FrameArgs* args, int32_t excluded) {
  Pass(args, PassKind::Except, excluded);
}

void CTaskController::ExecuteUpTo(FrameArgs* args, int32_t limit) { Pass(args, PassKind::UpTo, limit); }

void CTaskController::DeleteTasks(int32_t priority) { DeleteTaskRange(priority, priority); }

void CTaskController::DeleteTaskRange(int32_t lo, int32_t hi) {
  auto it = tasks.begin();
  while (it != tasks.end() && (*it)->priority < lo) ++it;
  while (it != tasks.end() && (*it)->priority <= hi) {
    if (*it == running_) {
      runningDeleted_ = true;
      ++it;
      continue;
    }
    const int32_t taskPriority = (*it)->priority;
    delete *it;
    it = Erase(it, taskPriority);
  }
}

void CTaskController::EndTasks(int32_t priority) { EndTaskRange(priority, priority); }

void CTaskController::EndTaskRange(int32_t lo, int32_t hi) {
  for (CTaskControlBase* task : tasks) {
    if (task->priority > hi) break;
    // Only marks the task, which stays in the list; the default Finish requests its removal on a
    // later finish step.
    if (task->priority >= lo) task->dead = 1;
  }
}
