// warwriter OUTPUT MANIFEST: writes a sound archive from a manifest of wave and Ogg Vorbis files.
#include <cstdio>
#include <string>

#include "platform/fs/Fs.h"
#include "tools/lib/WarWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: warwriter OUTPUT MANIFEST\n");
    return 2;
  }
  const std::string manifestPath = argv[2];
  std::string manifest;
  if (!plat::ReadWholeFile(manifestPath, manifest)) {
    std::fprintf(stderr, "warwriter: cannot read %s\n", manifestPath.c_str());
    return 1;
  }
  const size_t slash = manifestPath.rfind('/');
  // The manifest's own folder becomes the base: "snd/list.txt" gives "snd", and a bare "list.txt"
  // gives ".". Only '/' counts as a separator.
  const std::string baseDir = slash == std::string::npos ? "." : manifestPath.substr(0, slash);
  std::vector<WarEntryInput> entries;
  std::string error;
  // The archive is written only after the manifest was read successfully; both steps report
  // through error, so one message serves either.
  if (!ReadWarManifest(manifest, baseDir, entries, error) || !WriteWarArchive(argv[1], entries, error)) {
    std::fprintf(stderr, "warwriter: %s: %s\n", manifestPath.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
