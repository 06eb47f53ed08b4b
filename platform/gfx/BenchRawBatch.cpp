/*
 * Draws lists of textured quads through fixed-function OpenGL client arrays, in a window and
 * context that belong to the object. The constructor sets the texture and fixed state once;
 * DrawFrame then expands the quads into three parallel arrays, and DrawBatch submits them.
 * ReadPixel draws the same arrays again, so they must stay filled between frames. GL work runs
 * inside a Scope, and a null context_ turns the drawing calls into no-ops.
 */
#include "platform/gfx/BenchRawBatch.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

namespace plat {

// The initialisers record the caller's window and context before the constructor body switches. If
// the caller had none current, the destructor passes nulls, which leaves the thread without a
// context again.
class BenchRawBatch::Scope {
 public:
  explicit Scope(const BenchRawBatch& batch)
      : previousWindow_(SDL_GL_GetCurrentWindow()), previousContext_(SDL_GL_GetCurrentContext()) {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(batch.window_), static_cast<SDL_GLContext>(batch.context_));
  }
  ~Scope() { SDL_GL_MakeCurrent(previousWindow_, previousContext_); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  SDL_Window* previousWindow_;
  SDL_GLContext previousContext_;
};

BenchRawBatch::BenchRawBatch(const uint32_t* pixels, int width, int height) {
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  SDL_Window* window = SDL_CreateWindow("raw batch", 0, 0, 640, 480, SDL_WINDOW_OPENGL);
  if (!window) return;
  window_ = window;
  context_ = SDL_GL_CreateContext(window);
  // Creating a context also makes it current, so the caller's goes back before the early return
  // below can leave.
  SDL_GL_MakeCurrent(previousWindow, previousContext);
  if (!context_) return;
  // Scope reads window_ and context_, so both must be set by now.
  Scope scope(*this);
  // The interval belongs to the current context; 0 keeps swaps from waiting for the display's
  // refresh.
  SDL_GL_SetSwapInterval(0);
  GLuint id = 0;
  glGenTextures(1, &id);
  texture_ = id;
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // On a little-endian machine 0xAARRGGBB lies in memory as B, G, R, A, which is what GL_BGRA with
  // bytes reads.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  glViewport(0, 0, 640, 480);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom 480 and top 0 make y grow downwards, so vertices can be given in pixels from the top
  // left.
  glOrtho(0, 640, 480, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glClearColor(0, 0, 0, 1);
}

BenchRawBatch::~BenchRawBatch() {
  if (context_) {
    {
      Scope scope(*this);
      const GLuint id = texture_;
      glDeleteTextures(1, &id);
    }
    // The inner block has ended, so the caller's context is current again before this one is
    // destroyed.
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

void BenchRawBatch::DrawFrame(const std::vector<RawQuad>& quads) {
  if (!context_) return;
  positions_.clear();
  texCoords_.clear();
  colors_.clear();
  for (const RawQuad& q : quads) {
    // Two triangles per quad; OpenGL's pixel centres lie half a pixel off the device's.
    const float x0 = q.x0 + 0.5f, y0 = q.y0 + 0.5f, x1 = q.x1 + 0.5f, y1 = q.y1 + 0.5f;
    // The two triangles share the diagonal from (x1, y0) to (x0, y1).
    const float corners[6][4] = {{x0, y0, q.u0, q.v0}, {x1, y0, q.u1, q.v0}, {x0, y1, q.u0, q.v1},
                                 {x1, y0, q.u1, q.v0}, {x1, y1, q.u1, q.v1}, {x0, y1, q.u0, q.v1}};
    for (const auto& c : corners) {
      positions_.insert(positions_.end(), {c[0], c[1]});
      texCoords_.insert(texCoords_.end(), {c[2], c[3]});
      // Reorders the colour to the R, G, B, A bytes of glColorPointer: 0x80FF4020 becomes FF, 40,
      // 20, 80.
      colors_.insert(colors_.end(), {static_cast<uint8_t>(q.color >> 16), static_cast<uint8_t>(q.color >> 8),
                                     static_cast<uint8_t>(q.color), static_cast<uint8_t>(q.color >> 24)});
    }
  }
  Scope scope(*this);
  DrawBatch();
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void BenchRawBatch::DrawBatch() {
  glClear(GL_COLOR_BUFFER_BIT);
  glVertexPointer(2, GL_FLOAT, 0, positions_.data());
  glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data());
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors_.data());
  // Two floats make a vertex: one quad gives 12 floats and so 6 vertices.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(positions_.size() / 2));
}

void BenchRawBatch::Finish() {
  if (!context_) return;
  Scope scope(*this);
  glFinish();
}

uint32_t BenchRawBatch::ReadPixel(int x, int y) {
  if (!context_) return 0;
  Scope scope(*this);
  // A swap leaves the back buffer undefined, so the frame is drawn anew before reading.
  DrawBatch();
  uint32_t pixel = 0;
  glReadBuffer(GL_BACK);
  // OpenGL counts rows from the bottom: y = 0 is row 479.
  glReadPixels(x, 479 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
  return pixel;
}

}  // namespace plat
