#pragma once
// The recording graphics device for tests: every call is written to a log as text, and any call
// can be told to fail with a given result.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"

namespace plat {

class GfxRecorder {
 public:
  GfxRecorder();

  // Calls in order, e.g. "SetRenderState(7,1)", "CreateDevice(0,1,68)", "Present()".
  std::vector<std::string> Calls() const;
  // The calls whose text starts with the prefix.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
  void ClearCalls();

  // The next 'times' calls matching key return hr. key: a call's name ("Present") or its whole
  // text ("CheckDeviceType(0,1,23,23,0)"); whole texts are looked at first. times < 0: always.
  void Fail(const std::string& key, HRESULT hr, int times = -1);
  // Results of successive calls, one each, then S_OK again.
  void Sequence(const std::string& key, std::vector<HRESULT> results);
  void ClearFailures();

  // What the device reports.
  D3DCAPS9 caps{};
  D3DDISPLAYMODE displayMode{};
  uint32_t availableTextureMem = 0;

  // Internal: records a call and returns its scripted result.
  HRESULT Record(const std::string& name, const std::string& args);

 private:
  HRESULT Take(const std::string& key, bool& found);

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::map<std::string, std::vector<HRESULT>> queued_;
  std::map<std::string, HRESULT> always_;
};

// A Direct3D object whose devices log into the recorder.
Direct3D* CreateRecordingDirect3D(std::shared_ptr<GfxRecorder> recorder);

}  // namespace plat
