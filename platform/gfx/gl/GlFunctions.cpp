/*
 * Looks up OpenGL functions by name through SDL and stores them in the members of GlFunctions.
 */
#include "platform/gfx/gl/GlFunctions.h"

#include <SDL.h>

namespace plat::gfx {

namespace {
// F is deduced from the member passed in, so the cast always yields that member's declared type.
template <class F>
bool Fetch(F& f, const char* name) {
  f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
  return f != nullptr;
}
}  // namespace

bool GlFunctions::Load() {
  // The &= operator does not short-circuit, so the lookups after a missing function still run.
  bool ok = true;
  ok &= Fetch(ActiveTexture, "glActiveTexture");
  ok &= Fetch(ClientActiveTexture, "glClientActiveTexture");
  ok &= Fetch(FogCoordPointer, "glFogCoordPointer");
  ok &= Fetch(GenFramebuffers, "glGenFramebuffers");
  ok &= Fetch(DeleteFramebuffers, "glDeleteFramebuffers");
  ok &= Fetch(BindFramebuffer, "glBindFramebuffer");
  ok &= Fetch(FramebufferTexture2D, "glFramebufferTexture2D");
  ok &= Fetch(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
  ok &= Fetch(CheckFramebufferStatus, "glCheckFramebufferStatus");
  ok &= Fetch(GenRenderbuffers, "glGenRenderbuffers");
  ok &= Fetch(DeleteRenderbuffers, "glDeleteRenderbuffers");
  ok &= Fetch(BindRenderbuffer, "glBindRenderbuffer");
  ok &= Fetch(RenderbufferStorage, "glRenderbufferStorage");
  ok &= Fetch(BlitFramebuffer, "glBlitFramebuffer");
  // The result is ignored: Load can succeed with this pointer null, so test it before calling.
  Fetch(ProvokingVertex, "glProvokingVertex");
  return ok;
}

}  // namespace plat::gfx
