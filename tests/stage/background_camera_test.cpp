// The background camera driven by timeline commands frame by frame, and the matrices it gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/D3DXMath.h"
#include "stage/background/CBgTask.h"
#include "tests/stage/TimelineWorld.h"

namespace {

using ::testing::FloatNear;
using ::testing::Pointwise;

// The length of afterEachFrame also sets how many move passes a row runs, so adding a value adds a
// frame.
struct CameraCase {
  const char* name;
  std::string timeline;
  std::function<float(const CBgTask&)> coordinate;
  std::vector<float> afterEachFrame;
};

TEST(BgCameraTimeline, MovesFrameByFrame) {
  // At 1/4 of a move the start weighs 0.984375 and the end 0.109375; at 1/2, 0.625 and 0.375; at
  // 1/3, 24/27 and 5/27; at 2/3, 9/27 and 16/27.
  const CameraCase cases[] = {
      {"one frame sets the vector at once", "0 CreateBackground\n0 MoveCamera 0 5.0 6.0 7.0 1\n",
       [](const CBgTask& bg) { return bg.eye.x; }, {5.0f, 5.0f}},
      {"zero frames set the vector at once", "0 CreateBackground\n0 MoveCamera 1 1.0 2.0 3.0 0\n",
       [](const CBgTask& bg) { return bg.lookAt.y; }, {2.0f, 2.0f}},
      {"two frames blend at 0 and 1/2, then stop short of the end",
       "0 CreateBackground\n0 MoveCamera 0 0.0 11.0 -0.01 2\n",
       [](const CBgTask& bg) { return bg.eye.y; }, {1.0f, 1.0f, 4.75f, 4.75f, 4.75f}},
      {"queued moves run one after the other, each from where the last stopped",
       "0 CreateBackground\n0 MoveCamera 1 10.0 1.0 1.0 2\n0 MoveCamera 1 20.0 1.0 1.0 2\n"
       "0 MoveCamera 1 30.0 1.0 1.0 3\n",
       [](const CBgTask& bg) { return bg.lookAt.x; },
       {0.0f, 0.0f, 3.75f, 3.75f, 3.75f, 9.84375f, 9.84375f, 9.84375f, 9.84375f * 24 / 27 + 30.0f * 5 / 27,
        9.84375f * 9 / 27 + 30.0f * 16 / 27, 9.84375f * 9 / 27 + 30.0f * 16 / 27}},
      {"a move issued later waits for the running one",
       "0 CreateBackground\n0 MoveCamera 2 0.0 10.0 0.0001 2\n2 MoveCamera 2 0.0 90.0 0.0001 2\n",
       [](const CBgTask& bg) { return bg.up.y; },
       {50.0f, 50.0f, 35.0f, 35.0f, 35.0f, 35.0f * 0.625f + 90.0f * 0.375f}},
      {"flush in the middle of a move keeps the last blend and drops the queue",
       "0 CreateBackground\n0 MoveCamera 0 0.0 11.0 -0.01 4\n0 MoveCamera 0 0.0 50.0 -0.01 4\n3 FlushCamera\n",
       [](const CBgTask& bg) { return bg.eye.y; },
       {1.0f, 1.0f, 1.0f * 0.984375f + 11.0f * 0.109375f, 2.1875f, 2.1875f, 2.1875f, 2.1875f}},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The appended Halt waits at frame 99999, far past the eleven passes of the longest row, so no
    // row reaches it.
    q7test::TimelineWorld w(c.timeline + "99999 Halt\n");
    std::vector<float> values;
    for (size_t i = 0; i < c.afterEachFrame.size(); ++i) {
      w.world.MovePass();
      // CreateBackground runs in the first pass, so the background must exist from the first value
      // on; without the assertion the next line would read through null.
      ASSERT_NE(w.stage->Background(), nullptr);
      values.push_back(c.coordinate(*w.stage->Background()));
    }
    // Pointwise also fails on unequal lengths. In the two-frame row the third value is 1 * 0.625 +
    // 11 * 0.375 = 4.75, and the move stops there instead of reaching 11.
    EXPECT_THAT(values, Pointwise(FloatNear(1e-4f), c.afterEachFrame));
  }
}

// Compares without tolerance, which works here because both sides come from the same D3DX
// functions fed with the same floats.
bool SameMatrix(const plat::D3DMATRIX& a, const plat::D3DMATRIX& b) {
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col)
      if (a.m[r][col] != b.m[r][col]) return false;
  return true;
}

TEST(BgCamera, MoveBuildsTheViewFromTheMovedVectorsAndInitTheProjection) {
  CBgTask bg(nullptr);
  plat::D3DXMATRIX projection;
  plat::D3DXMatrixPerspectiveFovLH(&projection, 0.48869219f, 1.3333334f, 1.0f, 2000.0f);
  // No Move has run yet, so the projection must come from the constructor. The angle is 28 degrees
  // in radians.
  EXPECT_TRUE(SameMatrix(bg.params.projection, projection));
  EXPECT_FLOAT_EQ(projection.m[1][1], 4.0107809f);  // 1 / tan(14 degrees)

  bg.QueueEyeMove(3.0f, 4.0f, -5.0f, 0);
  bg.QueueAtMove(0.0f, 0.0f, 20.0f, 2);
  FrameArgs args;
  // Three steps are needed: the two-frame row above still shows the start value after two passes
  // and first blends at the third.
  for (int i = 0; i < 3; ++i) bg.Move(&args);
  plat::D3DXMATRIX view;
  plat::D3DXMatrixLookAtLH(&view, &bg.eye, &bg.lookAt, &bg.up);
  EXPECT_TRUE(SameMatrix(bg.params.view, view));
  EXPECT_NE(bg.lookAt.z, 1.0f);  // the view saw the moved look-at point

  // SetView replaces the view only; the next move step rebuilds it from the camera.
  const plat::D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
  bg.SetView(&eye, &at, &up);
  // For an eye at z = -10 looking along +z, the view's translation is the negated eye position,
  // hence +10.
  EXPECT_FLOAT_EQ(bg.params.view.m[3][2], 10.0f);
  EXPECT_EQ(bg.eye.x, 3.0f);
  bg.Move(&args);
  // Equality holds because the look-at move has already stopped at its 1/2 blend. A longer move
  // would shift lookAt in this fourth step and give another view.
  EXPECT_TRUE(SameMatrix(bg.params.view, view));
}

}  // namespace
