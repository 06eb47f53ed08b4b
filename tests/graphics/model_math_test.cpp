// Matrix and vector helpers of the 3D scenes against worked values.
#include <gtest/gtest.h>

#include <numbers>

#include "platform/gfx/D3DXMath.h"

namespace {

using namespace plat;

constexpr float HALF_PI = std::numbers::pi_v<float> / 2.0f;

D3DXVECTOR3 Apply(const D3DMATRIX& m, D3DXVECTOR3 v) {
  D3DXVec3TransformCoord(&v, &v, &m);
  return v;
}

void ExpectNear(const D3DXVECTOR3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(ModelMathTest, MultiplyAppliesTheLeftMatrixFirst) {
  D3DXMATRIX scale, move, both;
  D3DXMatrixScaling(&scale, 2, 3, 4);
  D3DXMatrixTranslation(&move, 1, 2, 3);
  ExpectNear(Apply(*D3DXMatrixMultiply(&both, &scale, &move), {1, 1, 1}), 3, 5, 7);
  ExpectNear(Apply(*D3DXMatrixMultiply(&both, &move, &scale), {1, 1, 1}), 4, 9, 16);
  // The result may be one of the inputs.
  D3DXMatrixMultiply(&scale, &scale, &move);
  ExpectNear(Apply(scale, {1, 1, 1}), 3, 5, 7);
}

TEST(ModelMathTest, TransformCoordDividesByW) {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  m.m[3][3] = 2.0f;
  ExpectNear(Apply(m, {2, 4, 6}), 1, 2, 3);
}

TEST(ModelMathTest, YawPitchRollTurnsRollThenPitchThenYaw) {
  D3DXMATRIX r;
  ExpectNear(Apply(*D3DXMatrixRotationYawPitchRoll(&r, HALF_PI, 0, 0), {1, 0, 0}), 0, 0, -1);
  ExpectNear(Apply(*D3DXMatrixRotationYawPitchRoll(&r, 0, HALF_PI, 0), {0, 1, 0}), 0, 0, 1);
  ExpectNear(Apply(*D3DXMatrixRotationYawPitchRoll(&r, 0, 0, HALF_PI), {1, 0, 0}), 0, 1, 0);
  D3DXMATRIX yaw, pitch, roll, chain;
  D3DXMatrixRotationYawPitchRoll(&yaw, 0.3f, 0, 0);
  D3DXMatrixRotationYawPitchRoll(&pitch, 0, -0.7f, 0);
  D3DXMatrixRotationYawPitchRoll(&roll, 0, 0, 1.1f);
  D3DXMatrixMultiply(&chain, &roll, &pitch);
  D3DXMatrixMultiply(&chain, &chain, &yaw);
  D3DXMatrixRotationYawPitchRoll(&r, 0.3f, -0.7f, 1.1f);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(r.m[i][j], chain.m[i][j], 1e-6f) << i << j;
}

TEST(ModelMathTest, CameraMatricesAndProjection) {
  const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
  D3DXMATRIX view, projection, world;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  ExpectNear(Apply(view, {1, 2, 0}), 1, 2, 5);
  D3DXMatrixPerspectiveFovLH(&projection, HALF_PI, 4.0f / 3.0f, 1, 101);
  EXPECT_FLOAT_EQ(projection.m[0][0], 0.75f);
  EXPECT_FLOAT_EQ(projection.m[1][1], 1.0f);
  EXPECT_FLOAT_EQ(projection.m[2][2], 1.01f);
  EXPECT_FLOAT_EQ(projection.m[2][3], 1.0f);
  EXPECT_FLOAT_EQ(projection.m[3][2], -1.01f);
  D3DXMatrixIdentity(&world);
  const D3DVIEWPORT9 viewport{0, 0, 640, 480, 0.0f, 1.0f};
  D3DXVECTOR3 screen;
  const D3DXVECTOR3 centre(0, 0, 0), corner(1, 1, 0);
  ExpectNear(*D3DXVec3Project(&screen, &centre, &viewport, &projection, &view, &world), 320, 240, 0.808f);
  ExpectNear(*D3DXVec3Project(&screen, &corner, &viewport, &projection, &view, &world), 368, 192, 0.808f);
}

TEST(ModelMathTest, HermiteBulgesBetweenEqualEnds) {
  const D3DXVECTOR3 p(0, 10, 0);
  const float expected[] = {10.0f, 10.9375f, 10.0f, 9.0625f};
  for (int frame = 0; frame < 4; ++frame) {
    D3DXVECTOR3 out;
    D3DXVec3Hermite(&out, &p, &p, &p, &p, static_cast<float>(frame) / 4.0f);
    EXPECT_FLOAT_EQ(out.y, expected[frame]) << frame;
  }
}

}  // namespace
