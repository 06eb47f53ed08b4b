#pragma once
// Base of every task.
#include <cstdint>
#include <memory>
#include <vector>

struct FrameArgs;
class CTaskControlBase;

// A link to another task (parent or child). It owns nothing and never dangles: once its target
// has been deleted it reads as an unlisted task whose dead byte is 1.
class TaskRef {
 public:
  TaskRef() = default;
  explicit TaskRef(const CTaskControlBase* task);

  // The task, or nullptr when there is none or it has been deleted.
  CTaskControlBase* Get() const { return anchor_ ? *anchor_ : nullptr; }
  // True when a task was linked (deleted since or not).
  bool IsSet() const { return anchor_ != nullptr; }
  // True when the link once named a task that has since been deleted.
  bool IsDeleted() const { return anchor_ && *anchor_ == nullptr; }
  // The target's dead byte; 1 for a deleted target, 0 when nothing is linked.
  uint8_t Dead() const;

  bool operator==(const CTaskControlBase* task) const { return Get() == task && task != nullptr; }

 private:
  std::shared_ptr<CTaskControlBase*> anchor_;
};

class CTaskControlBase {
 public:
  CTaskControlBase();
  CTaskControlBase(const CTaskControlBase&) = delete;
  CTaskControlBase& operator=(const CTaskControlBase&) = delete;

  virtual void Move(FrameArgs* args);
  virtual void Pass2(FrameArgs* args);
  virtual void Draw(FrameArgs* args);
  virtual void Finish(FrameArgs* args);
  virtual void Execute(FrameArgs* args);
  virtual void RequestDelete(FrameArgs* args);
  virtual void RemoveChild(CTaskControlBase* child);
  // The child list; entries of deleted children are dropped first.
  virtual std::vector<TaskRef>& Children();
  virtual uint32_t ChildCount();
  virtual ~CTaskControlBase();

  // The Pass2 that most subclasses use: dead when the parent is dead (or deleted).
  void FollowParent(FrameArgs* args);

  int32_t priority = 0;
  uint8_t dead = 0;
  TaskRef parent;
  std::vector<TaskRef> children;

 private:
  friend class TaskRef;
  std::shared_ptr<CTaskControlBase*> anchor_;
};
