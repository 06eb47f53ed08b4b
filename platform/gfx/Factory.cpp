/*
 * Decides which Direct3D object callers get: the installed factory's, or the OpenGL one when none
 * is installed.
 */
#include <mutex>
#include <utility>

#include "platform/gfx/Device.h"
#include "platform/gfx/gl/GlDirect3D.h"

namespace plat {

namespace {
std::mutex factoryMutex;
std::function<Direct3D*()> factory;
}  // namespace

Direct3D* Direct3DCreate9(uint32_t sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  std::function<Direct3D*()> make;
  {
    std::lock_guard guard(factoryMutex);
    // Copied so that the factory runs outside the lock and may itself call SetDirect3DFactory.
    make = factory;
  }
  return make ? make() : gfx::CreateGlDirect3D();
}

void SetDirect3DFactory(std::function<Direct3D*()> f) {
  std::lock_guard guard(factoryMutex);
  factory = std::move(f);
}

}  // namespace plat
