/*
 * Keeps the set of existing Wnd objects, filled by the constructor and emptied by the destructor
 * under one lock, so the handle calls look a pointer up before calling through it.
 */
#include "platform/window/WndBase.h"

#include <mutex>
#include <unordered_set>

namespace plat {
namespace {

std::mutex registryLock;
std::unordered_set<const Wnd*>& Registry() {
  // Allocated once and not freed, so a window destroyed during static destruction still finds the
  // set.
  static auto* live = new std::unordered_set<const Wnd*>();
  return *live;
}

}  // namespace

Wnd::Wnd() {
  std::lock_guard<std::mutex> lock(registryLock);
  Registry().insert(this);
}

Wnd::~Wnd() {
  std::lock_guard<std::mutex> lock(registryLock);
  Registry().erase(this);
}

bool IsKnownWnd(const Wnd* window) {
  if (!window) return false;
  std::lock_guard<std::mutex> lock(registryLock);
  return Registry().count(window) != 0;
}

// The set is searched by address alone, so a pointer that is not in it is not dereferenced.
bool IsWindow(HWND window) { return IsKnownWnd(window) && window->Alive(); }

bool ShowWindow(HWND window, int command) {
  if (!IsWindow(window)) return false;
  return window->Show(command != SW_HIDE);
}

LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return 0;
  return window->Send(message, wParam, lParam);
}

}  // namespace plat
