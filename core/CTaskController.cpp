#include "core/CTaskController.h"

#include <iterator>

#include "core/CTaskControlBase.h"

CTaskController::CTaskController() = default;

CTaskController::~CTaskController() {
  for (CTaskControlBase* task : tasks) delete task;
  tasks.clear();
}

void CTaskController::AddTask(int32_t priority, CTaskControlBase* task) {
  task->priority = priority;
  // Behind the last task of the same or a lower priority. The list is sorted, so the walk from its
  // end passes only the tasks above: a spawn in a crowded layer costs no more than one in an empty one.
  auto it = tasks.end();
  while (it != tasks.begin() && (*std::prev(it))->priority > priority) --it;
  tasks.insert(it, task);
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
    auto next = std::next(it);
    if (deleteCurrent || runningDeleted_) {
      deleteCurrent = 0;
      runningDeleted_ = false;
      delete task;
      tasks.erase(it);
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
    delete *it;
    it = tasks.erase(it);
  }
}

void CTaskController::EndTasks(int32_t priority) { EndTaskRange(priority, priority); }

void CTaskController::EndTaskRange(int32_t lo, int32_t hi) {
  for (CTaskControlBase* task : tasks) {
    if (task->priority > hi) break;
    if (task->priority >= lo) task->dead = 1;
  }
}
