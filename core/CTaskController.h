#pragma once
// The scheduler: owns every task in one list sorted by priority and runs them pass by pass.
#include <cstdint>
#include <list>
#include <map>

class CTaskControlBase;
struct FrameArgs;

class CTaskController {
 public:
  CTaskController();
  CTaskController(const CTaskController&) = delete;
  CTaskController& operator=(const CTaskController&) = delete;
  virtual ~CTaskController();

  void AddTask(int32_t priority, CTaskControlBase* task);
  void ExecuteAll(FrameArgs* args);
  void ExecuteAllExcept(FrameArgs* args, int32_t excluded);
  void ExecuteUpTo(FrameArgs* args, int32_t limit);
  void DeleteTasks(int32_t priority);
  void DeleteTaskRange(int32_t lo, int32_t hi);
  void EndTasks(int32_t priority);
  void EndTaskRange(int32_t lo, int32_t hi);

  std::list<CTaskControlBase*> tasks;
  uint8_t deleteCurrent = 0;

 private:
  enum class PassKind { All, Except, UpTo };
  using Position = std::list<CTaskControlBase*>::iterator;
  void Pass(FrameArgs* args, PassKind kind, int32_t priority);
  // Takes the entry of a task of this priority out of the list (the task itself may already be
  // deleted); returns the entry after it.
  Position Erase(Position entry, int32_t priority);

  // The first entry of each priority in the list: a task is added in front of the first entry of
  // the next higher priority without walking the tasks between.
  std::map<int32_t, Position> firstOfPriority_;

  // The task whose Execute is running. A delete operation called meanwhile that takes it leaves
  // it to the pass, which deletes it once its Execute has returned.
  CTaskControlBase* running_ = nullptr;
  bool runningDeleted_ = false;
};
