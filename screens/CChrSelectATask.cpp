#include "screens/CChrSelectATask.h"

#include "core/FrameArgs.h"

CChrSelectATask::CChrSelectATask(const ChrSelectAParams& record) : params(record) {}

void CChrSelectATask::Move(FrameArgs* args) {
  ++params.frame;
  (this->*state)(args);
}

void CChrSelectATask::Pass2(FrameArgs* args) { FollowParent(args); }

ChrSelectAParams* CChrSelectATask::GetParams() { return &params; }

void CChrSelectATask::Start(FrameArgs*) {}
void CChrSelectATask::EnterCharacterChoice(FrameArgs*) {}
void CChrSelectATask::CharacterIntro(FrameArgs*) {}
void CChrSelectATask::ShowCharacter(FrameArgs*) {}
void CChrSelectATask::ChooseCharacter(FrameArgs*) {}
void CChrSelectATask::EnterFamiliarChoice(FrameArgs*) {}
void CChrSelectATask::ShowFamiliar(FrameArgs*) {}
void CChrSelectATask::ChooseFamiliar(FrameArgs*) {}
void CChrSelectATask::Confirm(FrameArgs*) {}
void CChrSelectATask::Leave(FrameArgs*) {}
