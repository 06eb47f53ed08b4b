#pragma once
// The task at PRI_KEYREAD that reads the devices into the key word once per move pass.
#include <cstdint>

#include "core/CTaskControlBase.h"

class CKeyReadTask : public CTaskControlBase {
 public:
  // Copies the first word of the parameter record (nothing reads it).
  explicit CKeyReadTask(const uint32_t& record);
  ~CKeyReadTask() override;

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  virtual uint32_t* GetParams();

  uint32_t params = 0;
};
