// The event message of the timeline.
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "screens/CEventMessageTask.h"
#include "stage/timeline/CStageTask.h"

void CStageTask::EventMessage(FrameArgs* args, StageCommand& record) {
  EventMessageParams block;
  // The position comes from float bits and the color from the raw bits of operand 4. Operand 3 is
  // not read, and block fields not set here keep their defaults.
  block.x = record.F(1);
  block.y = record.F(2);
  block.textColor = static_cast<uint32_t>(record.I(4));
  block.messageId = record.I(0);
  args->controller->AddTask(PRI_HUD, new CEventMessage(block, args));
  ++params.nextCommand;
}
