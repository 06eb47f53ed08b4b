// xfilecheck FILE...: loads each X file through the game's mesh loader on a recording device and
// prints one line per file,
//   FILE: FORM vertices=N faces=N materials=N textures=NAME,NAME,...
// or "FILE: failed: REASON"; texture names are the file's CP932 bytes shown as UTF-8. The folder
// of FILE is its game folder: the mesh and its material textures are found there, loose or in its
// packs, as the stages find theirs. Exit code 1 when any file fails, 2 for a wrong command line.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CPackFile.h"
#include "graphics/CGraphic.h"
#include "graphics/CXFile.h"
#include "platform/fs/Fs.h"
#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/Recording.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/text/Text.h"

namespace {

constexpr const char* PACK = "pak";

struct Listing {
  std::string form;                // the header's format and float size, e.g. "bzip0032"
  std::vector<std::string> names;  // texture file of each material, "" for none
};

// The header and the texture names as the loader reads them from the file.
bool List(const std::string& file, plat::Device* device, Listing& out) {
  CPackFile source;
  if (!source.ExtractToTemp(file, PACK)) return false;
  std::string bytes;
  if (!plat::ReadWholeFile(source.TempPath(), bytes)) return false;
  out.form = bytes.size() >= 16 ? bytes.substr(8, 8) : "";
  plat::D3DXBuffer* materials = nullptr;
  plat::D3DXMesh* mesh = nullptr;
  uint32_t count = 0;
  if (plat::SUCCEEDED(plat::D3DXLoadMeshFromXA(source.TempPath().c_str(), plat::D3DXMESH_SYSTEMMEM, device, nullptr,
                                               &materials, nullptr, &count, &mesh))) {
    const auto* records = static_cast<const plat::D3DXMATERIAL*>(materials->GetBufferPointer());
    for (uint32_t i = 0; i < count; ++i) out.names.push_back(records[i].pTextureFilename ? records[i].pTextureFilename : "");
    materials->Release();
    mesh->Release();
  }
  return true;
}

std::string Hex(plat::HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

// The line after "FILE: ".
std::string Check(const std::string& file, CGraphic& graphic) {
  Listing listing;
  if (!List(file, graphic.device, listing)) return "failed: cannot be read";
  CXFile mesh(&graphic);
  const plat::HRESULT hr = mesh.Load(file, PACK);
  if (!mesh.mesh) {
    if (hr == plat::D3DXERR_INVALIDDATA) return "failed: not a valid mesh";
    return "failed: mesh load failed (" + Hex(hr) + ")";
  }
  if (plat::FAILED(hr)) {
    for (size_t i = 0; i < listing.names.size() && i < mesh.textures.size(); ++i)
      if (!listing.names[i].empty() && !mesh.textures[i])
        return "failed: texture load failed: " + plat::Cp932ToUtf8(listing.names[i]);
    return "failed: load failed (" + Hex(hr) + ")";
  }
  std::string textures;
  for (const std::string& name : listing.names)
    if (!name.empty()) textures += (textures.empty() ? "" : ",") + plat::Cp932ToUtf8(name);
  return listing.form + " vertices=" + std::to_string(mesh.mesh->GetNumVertices()) +
         " faces=" + std::to_string(mesh.mesh->GetNumFaces()) + " materials=" + std::to_string(mesh.materialCount) +
         " textures=" + textures;
}

// Checks every file; the device lives in the private temporary folder, which takes its log lines.
bool CheckAll(const std::vector<std::string>& files, const std::filesystem::path& temp) {
  namespace fs = std::filesystem;
  const fs::path start = fs::current_path();
  fs::current_path(temp);
  auto recorder = std::make_shared<plat::GfxRecorder>();
  plat::SetDirect3DFactory([recorder] { return plat::CreateRecordingDirect3D(recorder); });
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  CGraphic graphic;
  if (!graphic.Create(nullptr, 640, 480, 32, 0, false, 32)) {
    std::fprintf(stderr, "xfilecheck: no graphics device\n");
    return false;
  }
  bool passed = true;
  for (const std::string& file : files) {
    const fs::path path = start / file;
    std::error_code error;
    fs::current_path(path.parent_path(), error);
    const std::string line = error ? "failed: cannot be read" : Check(path.filename().string(), graphic);
    passed = passed && !line.starts_with("failed:");
    std::printf("%s: %s\n", file.c_str(), line.c_str());
    recorder->ClearCalls();
    plat::ClearRecordedMessageBoxes();
  }
  std::fflush(stdout);
  fs::current_path(temp);
  return passed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: xfilecheck FILE...\n");
    return 2;
  }
  std::string temp;
  if (!plat::GetTempPath(temp)) {
    std::fprintf(stderr, "xfilecheck: no temporary folder\n");
    return 1;
  }
  return CheckAll(std::vector<std::string>(argv + 1, argv + argc), temp) ? 0 : 1;
}
