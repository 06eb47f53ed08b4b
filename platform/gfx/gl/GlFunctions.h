#pragma once
// Inside the OpenGL device: the entry points above OpenGL 1.1, fetched once a context exists.
#include <GL/gl.h>
#include <GL/glext.h>

namespace plat::gfx {

using GlTextureUnitFn = void(APIENTRY*)(GLenum unit);

struct GlFunctions {
  GlTextureUnitFn ActiveTexture = nullptr;
  GlTextureUnitFn ClientActiveTexture = nullptr;
  PFNGLFOGCOORDPOINTERPROC FogCoordPointer = nullptr;
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
  PFNGLPROVOKINGVERTEXPROC ProvokingVertex = nullptr;  // optional

  // Fetches every entry point from the current context; false when one is missing.
  bool Load();
};

}  // namespace plat::gfx
