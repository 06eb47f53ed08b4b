#include "hud/CBossHpBar.h"

CBossHpBar::CBossHpBar(const BossHpBarParams& record, CTaskControlBase* boss) : params(record) {
  parent = TaskRef(boss);
}

void CBossHpBar::Pass2(FrameArgs* args) { FollowParent(args); }
