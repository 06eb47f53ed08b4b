// The background camera the timeline drives: immediate and queued moves, the Hermite path with the
// end points as their own tangents, and flushing.
#include <gtest/gtest.h>

#include "stage/background/CBgTask.h"

namespace {

std::vector<float> EyeYOver(CBgTask& bg, int frames) {
  std::vector<float> ys;
  for (int i = 0; i < frames; ++i) {
    bg.UpdateCamera();
    ys.push_back(bg.eye.y);
  }
  return ys;
}

TEST(BgCamera, StartsAtTheFixedViewpoint) {
  CBgTask bg(nullptr);
  EXPECT_EQ(bg.eye.z, -0.01f);
  EXPECT_EQ(bg.lookAt.z, 1.0f);
  EXPECT_EQ(bg.up.y, 50.0f);
  EXPECT_EQ(bg.up.z, 0.0001f);
}

TEST(BgCamera, MoveBetweenEqualPointsSwingsAndNeverReachesItsEnd) {
  CBgTask bg(nullptr);
  bg.QueueEyeMove(0, 10, 0, 1);  // at once
  EXPECT_EQ(bg.eye.y, 10.0f);
  bg.QueueEyeMove(0, 10, 0, 4);
  bg.QueueEyeMove(0, 20, 0, 2);
  // Frame 1 starts the move; four blends at s = 0, 1/4, 1/2, 3/4; then the next move starts
  // from there and blends at s = 0 and 1/2 (9.0625 x 0.625 + 20 x 0.375).
  const std::vector<float> expected = {10.0f, 10.0f, 10.9375f, 10.0f, 9.0625f, 9.0625f, 9.0625f, 13.1640625f, 13.1640625f};
  EXPECT_EQ(EyeYOver(bg, 9), expected);
}

TEST(BgCamera, ChannelsMoveIndependentlyAndFlushStopsWhereTheyAre) {
  CBgTask bg(nullptr);
  bg.QueueAtMove(0, 0, 8, 0);
  bg.QueueUpMove(4, 0, 0, 4);
  bg.QueueUpMove(9, 9, 9, 4);
  EXPECT_EQ(bg.lookAt.z, 8.0f);
  for (int i = 0; i < 3; ++i) bg.UpdateCamera();
  const plat::D3DXVECTOR3 mid = bg.up;
  EXPECT_NE(mid.x, 0.0f);
  bg.FlushCameraMoves();
  for (int i = 0; i < 10; ++i) bg.UpdateCamera();
  EXPECT_EQ(bg.up.x, mid.x);
  EXPECT_EQ(bg.up.y, mid.y);
  EXPECT_TRUE(bg.upQueue.empty());
  EXPECT_EQ(bg.lookAt.z, 8.0f);
}

}  // namespace
