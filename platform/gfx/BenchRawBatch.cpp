#include "platform/gfx/BenchRawBatch.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

namespace plat {

namespace {

using BindFramebufferProc = void (*)(GLenum, GLuint);

BindFramebufferProc BindFramebuffer() {
  static auto proc = reinterpret_cast<BindFramebufferProc>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  return proc;
}

}  // namespace

BenchRawBatch::BenchRawBatch(const uint32_t* pixels, int width, int height) {
  GLuint id = 0;
  glGenTextures(1, &id);
  texture_ = id;
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

BenchRawBatch::~BenchRawBatch() {
  const GLuint id = texture_;
  glDeleteTextures(1, &id);
}

void BenchRawBatch::DrawFrame(const std::vector<RawQuad>& quads) {
  positions_.clear();
  texCoords_.clear();
  colors_.clear();
  for (const RawQuad& q : quads) {
    // Two triangles per quad; GL pixel centres lie half a pixel off the device's.
    const float x0 = q.x0 + 0.5f, y0 = q.y0 + 0.5f, x1 = q.x1 + 0.5f, y1 = q.y1 + 0.5f;
    const float corners[6][4] = {{x0, y0, q.u0, q.v0}, {x1, y0, q.u1, q.v0}, {x0, y1, q.u0, q.v1},
                                 {x1, y0, q.u1, q.v0}, {x1, y1, q.u1, q.v1}, {x0, y1, q.u0, q.v1}};
    for (const auto& c : corners) {
      positions_.insert(positions_.end(), {c[0], c[1]});
      texCoords_.insert(texCoords_.end(), {c[2], c[3]});
      colors_.insert(colors_.end(), {static_cast<uint8_t>(q.color >> 16), static_cast<uint8_t>(q.color >> 8),
                                     static_cast<uint8_t>(q.color), static_cast<uint8_t>(q.color >> 24)});
    }
  }

  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 640, 480, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  if (BindFramebuffer()) BindFramebuffer()(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, 640, 480);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, positions_.data());
  glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data());
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors_.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(positions_.size() / 2));
  SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow());

  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
  if (BindFramebuffer()) BindFramebuffer()(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}

void BenchRawBatch::Finish() { glFinish(); }

}  // namespace plat
