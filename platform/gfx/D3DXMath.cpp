/*
 * Builds and combines 4 x 4 matrices and uses them to carry points to the screen. Points are rows
 * multiplied from the left, so products read in the order they apply and translation sits in the
 * last row. Projection chains the multiply and transform helpers here, and the view matrix relies
 * on D3DXVec3Normalize. Results are computed in temporaries before out is written.
 */
#include "platform/gfx/D3DXMath.h"

#include <cmath>

namespace plat {

namespace {

D3DXVECTOR3 Sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return D3DXVECTOR3(a.x - b.x, a.y - b.y, a.z - b.z); }
// The order counts: swapping a and b flips the sign of the result.
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void SetRows(D3DXMATRIX* out, const float (&rows)[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out->m[r][c] = rows[r][c];
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  SetRows(out, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DMATRIX* a, const D3DMATRIX* b) {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a->m[i][k] * b->m[k][j];
      r.m[i][j] = sum;
    }
  *out = r;  // out may be a or b
  return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
  SetRows(out, {{sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, sz, 0}, {0, 0, 0, 1}});
  return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  SetRows(out, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}});
  return out;
}

// The product of the roll, pitch and yaw matrices, written out. With yaw 90 degrees and the others
// 0, the third row is (1, 0, 0), so +z turns to +x.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
  const float cy = std::cos(yaw), sy = std::sin(yaw);
  const float cp = std::cos(pitch), sp = std::sin(pitch);
  const float cr = std::cos(roll), sr = std::sin(roll);
  SetRows(out, {{cr * cy + sr * sp * sy, sr * cp, -cr * sy + sr * sp * cy, 0},
                {-sr * cy + cr * sp * sy, cr * cp, sr * sy + cr * sp * cy, 0},
                {cp * sy, -sp, cp * cy, 0},
                {0, 0, 0, 1}});
  return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  D3DXVECTOR3 z = Sub(*at, *eye);
  D3DXVec3Normalize(&z, &z);
  // up must not be parallel to the view direction: the cross product would be zero, normalising
  // keeps it zero, and the matrix would flatten x and y.
  D3DXVECTOR3 x = Cross(*up, z);
  D3DXVec3Normalize(&x, &x);
  // z and x are perpendicular unit vectors, so y needs no normalising.
  const D3DXVECTOR3 y = Cross(z, x);
  // The camera's axes stand in the columns, and the last row moves the eye to the origin.
  SetRows(out, {{x.x, y.x, z.x, 0},
                {x.y, y.y, z.y, 0},
                {x.z, y.z, z.z, 0},
                {-Dot(x, *eye), -Dot(y, *eye), -Dot(z, *eye), 1}});
  return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf) {
  // Uses half the angle: a field of view of 90 degrees gives a scale of 1.
  const float yScale = 1.0f / std::tan(fovy / 2.0f);
  const float xScale = yScale / aspect;
  // The 1 in the third row copies view z into w. With zn = 1 and zf = 5, depth is 1.25: z = 1
  // gives 0 / 1 = 0, and z = 5 gives (6.25 - 1.25) / 5 = 1. zn and zf must differ.
  const float depth = zf / (zf - zn);
  SetRows(out, {{xScale, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, depth, 1}, {0, 0, -zn * depth, 0}});
  return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DMATRIX* m) {
  float r[4];
  for (int c = 0; c < 4; ++c) r[c] = v->x * m->m[0][c] + v->y * m->m[1][c] + v->z * m->m[2][c] + m->m[3][c];
  // A w of zero would divide by zero, so such a point is left undivided.
  const float w = r[3] != 0.0f ? r[3] : 1.0f;
  *out = D3DXVECTOR3(r[0] / w, r[1] / w, r[2] / w);
  return out;
}

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DMATRIX* projection, const D3DMATRIX* view, const D3DMATRIX* world) {
  D3DXMATRIX m;
  D3DXMatrixMultiply(&m, world, view);
  // m is both input and output here, which D3DXMatrixMultiply allows.
  D3DXMatrixMultiply(&m, &m, projection);
  D3DXVECTOR3 p;
  D3DXVec3TransformCoord(&p, v, &m);
  // p runs from -1 to 1 across the view. In a viewport 640 wide at X 0, p.x = 0.5 lands on 480; y
  // is flipped because screen rows grow downwards.
  const float w = static_cast<float>(viewport->Width), h = static_cast<float>(viewport->Height);
  *out = D3DXVECTOR3(static_cast<float>(viewport->X) + w * (1.0f + p.x) / 2.0f,
                     static_cast<float>(viewport->Y) + h * (1.0f - p.y) / 2.0f,
                     viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ));
  return out;
}

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* t1, const D3DXVECTOR3* v2,
                             const D3DXVECTOR3* t2, float s) {
  const float s2 = s * s, s3 = s2 * s;
  // Weights of the two ends and their tangents. At s = 0 only h1 is 1, at s = 1 only h3, so the
  // curve meets both ends; at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
  const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h2 = s3 - 2.0f * s2 + s;
  const float h3 = -2.0f * s3 + 3.0f * s2;
  const float h4 = s3 - s2;
  *out = D3DXVECTOR3(h1 * v1->x + h2 * t1->x + h3 * v2->x + h4 * t2->x,
                     h1 * v1->y + h2 * t1->y + h3 * v2->y + h4 * t2->y,
                     h1 * v1->z + h2 * t1->z + h3 * v2->z + h4 * t2->z);
  return out;
}

}  // namespace plat
