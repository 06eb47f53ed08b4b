// Writes the seed corpora of the fuzz entry points, one folder per entry point, from the sample game
// folder and the tools' writers. Usage: fuzzseeds <game folder> <sample sound
// clip folder> <folder of the extra clips> <output folder>.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "score/ScoreFileFormat.h"
#include "tools/lib/PackWriter.h"
#include "tools/lib/ScoreFile.h"
#include "tools/lib/WarWriter.h"
#include "tools/lib/XFileWriter.h"

namespace {

namespace fs = std::filesystem;

// Set once by main before any seed is written; the helpers below read them directly.
fs::path gameDir, clipDir, extraDir, outDir;
// Only ever goes from false to true. Work continues after a failure, so one run reports several
// problems, and main turns the flag into exit code 1.
bool failed = false;

// An unreadable file is reported and yields an empty string, so callers go on and still write
// their seed.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzzseeds: cannot read %s\n", path.c_str());
    failed = true;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the target's folder on demand; a second seed with the same target and name replaces the
// first.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(outDir / target);
  std::ofstream(outDir / target / name, std::ios::binary) << bytes;
}

// The `count` smallest files of the game folder ending in `extension`.
std::vector<fs::path> Smallest(const std::string& extension, size_t count) {
  std::vector<fs::path> files;
  // Looks at the top level of the game folder only, not into subfolders such as rep.
  for (const auto& entry : fs::directory_iterator(gameDir))
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  // Size decides first and the path breaks ties, so the choice does not depend on the order in
  // which the directory is listed.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return std::pair(fs::file_size(a), a) < std::pair(fs::file_size(b), b);
  });
  files.resize(std::min(files.size(), count));
  return files;
}

void CopySmallest(const std::string& target, const std::string& extension, size_t count) {
  for (const fs::path& file : Smallest(extension, count)) Seed(target, file.filename(), Read(file));
}

// Low byte first: 50 becomes 0x32, 0x00. Values above 65535 do not fit into the two bytes.
std::string Le16(uint32_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// A wave clip as the wave readers' entry points take it: the format block's size, the block, data.
void WaveSeed(const std::string& target, const fs::path& clip, size_t dataCap) {
  // A clip that cannot be read is reported and gets no seed at all. Otherwise the seed is the two
  // size bytes, the format block and at most dataCap bytes of samples, which keeps the seeds
  // small.
  std::string format, samples, error;
  if (!ReadWaveFile(clip, format, samples, error)) {
    std::fprintf(stderr, "fuzzseeds: %s: %s\n", clip.c_str(), error.c_str());
    failed = true;
    return;
  }
  SetAdpcmByteRate(format);
  Seed(target, clip.filename(), Le16(static_cast<uint32_t>(format.size())) + format + samples.substr(0, dataCap));
}

// The member names matter: the pack_reader target asks for "loading.png" and "a", so each archive
// holds a name that it will find.
void Packs() {
  std::vector<PackMember> members;
  for (const fs::path& file : Smallest(".rct", 2)) members.push_back({file.filename(), Read(file)});
  members.push_back({"loading.png", Read(Smallest(".png", 1).front())});
  std::string bytes, error;
  if (!BuildPackArchive(members, bytes, error)) failed = true;
  Seed("pack_reader", "three.da2", bytes);
  // Reuses the first member, the smallest .rct file, under the name "a" as an archive of one.
  members.resize(1);
  members[0].name = "a";
  if (!BuildPackArchive(members, bytes, error)) failed = true;
  Seed("pack_reader", "one.da2", bytes);
}

// Mixes three kinds of entry in one archive: two clips with a format block, their samples cut to
// 1024 and 2048 bytes, and an Ogg file whose format is left empty.
void Sounds() {
  std::vector<WarEntryInput> entries;
  std::string format, samples, error;
  ReadWaveFile(clipDir / "shot.wav", format, samples, error);
  entries.push_back({0, format, samples.substr(0, 1024)});
  ReadWaveFile(clipDir / "hit.wav", format, samples, error);
  SetAdpcmByteRate(format);
  entries.push_back({1, format, samples.substr(0, 2048)});
  entries.push_back({2, "", Read(extraDir / "short.ogg"), 0, 2000, -1});
  std::string bytes;
  if (!BuildWarArchive(entries, bytes, error)) failed = true;
  Seed("war_reader", "three.dat", bytes);
}

// Adds one textured quad in five encodings to the small meshes of the game, so the corpus holds
// text, binary and compressed forms of the same content.
void Meshes() {
  CopySmallest("xfile_mesh", ".x", 4);
  XMaterialDesc material;
  material.hasTexture = true;
  material.texture = "t.png";
  const XMeshDesc quad = XQuad(1.0f, material);
  Seed("xfile_mesh", "quad.x", EncodeXFileText(quad));
  Seed("xfile_mesh", "quad-binary.x", EncodeXFile(quad, XForm::Binary, false));
  Seed("xfile_mesh", "quad-binary64.x", EncodeXFile(quad, XForm::Binary, true));
  Seed("xfile_mesh", "quad-textzip.x", EncodeXFile(quad, XForm::TextZip, false));
  Seed("xfile_mesh", "quad-binaryzip.x", EncodeXFile(quad, XForm::BinaryZip, false));
}

void Scores() {
  ScoreFileContents contents;
  for (size_t t = 0; t < contents.tables.size(); ++t)
    for (int e = 0; e < 11; ++e) {
      ScoreEntry& entry = contents.tables[t].entries[e];
      // Falls from 110000 for the first entry to 10000 for the eleventh, so each table is in
      // descending order. The score_file target inserts 123456, which lies above them all.
      entry.score = (11 - e) * 10000;
      // Joins the table and entry numbers, so table 2, entry 10 is named "P210"; snprintf cuts a
      // name that would not fit.
      std::snprintf(entry.name, sizeof entry.name, "P%zu%d", t, e);
      entry.character = static_cast<uint16_t>(e % 4);
      entry.stageIndex = static_cast<uint32_t>(t % 6);
    }
  contents.progress.counters[3] = 1;
  // The score_file target strips the first byte and reads its lowest bit: 1 makes it store a fresh
  // checksum, 0 leaves the image as it was built.
  Seed("score_file", "tables", std::string(1, '\1') + BuildScoreImage(contents));
  Seed("score_file", "damaged", std::string(1, '\0') + BuildScoreImage(ScoreFileContents{}));
}

void Settings() {
  Seed("settings_file", "all.ini",
       "[env]\r\nbglight=2\r\ndifficulty=1\r\nplaybgm=0\r\nplayse=1\r\ndrawhalf=0\r\neffectcut=1\r\n"
       "autoslowmove=0\r\nfogunuse=1\r\nblurunuse=0\r\nmtexunuse=1\r\ntexditheruse=0\r\nlightunuse=1\r\n"
       "vsyncwaitunuse=0\r\n[joypad]\r\nshot_front=0\r\nshot_rear=1\r\nbomb=2\r\npause=4\r\nslowmove=3\r\n"
       "[keyboard]\r\nshot_front=44\r\nshot_rear=45\r\nbomb=46\r\npause=30\r\nslowmove=42\r\n");
  // Gathers unusual forms: a comment line, an upper-case section, spaces around a key, a negative
  // and a hexadecimal number, an unclosed section, a key without a value and a value without a
  // key.
  Seed("settings_file", "odd.ini", "; note\n[ENV]\n  Bglight = -3 \n\n[keyboard\nbomb=0x10\n[joypad]\nbomb\n=7\n");
}

void Scenes() {
  const char* files[] = {"title.bin", "cselect.bin", "sselect.bin", "ending.bin", "stage01.bin", "stage01.bin"};
  // The scene number is the first of four leading bytes, so scene3 starts with 3, 1, 1, 0 and
  // continues with the data file. The brace form keeps the zero byte as a character.
  for (int scene = 0; scene < 6; ++scene)
    Seed("scene_assets", "scene" + std::to_string(scene),
         std::string{static_cast<char>(scene), 1, 1, 0} + Read(gameDir / files[scene]));
}

}  // namespace

int main(int argc, char** argv) {
  // Four folders plus the program name make five; a wrong count returns 2, apart from the 1 for
  // failed seeds.
  if (argc != 5) {
    std::fprintf(stderr, "usage: fuzzseeds <game folder> <sound clip folder> <extra clip folder> <output folder>\n");
    return 2;
  }
  gameDir = argv[1];
  clipDir = argv[2];
  extraDir = argv[3];
  outDir = argv[4];
  // Deletes the whole output folder so that no seed of an earlier run remains. It must not be, or
  // contain, one of the input folders, which are read only afterwards.
  fs::remove_all(outDir);
  Packs();
  CopySmallest("image_memory", ".png", 4);
  Seed("image_memory", "tiny.jpg", Read(extraDir / "tiny.jpg"));
  CopySmallest("rect_list", ".rct", 4);
  Sounds();
  Seed("war_reader", "sound2.dat", Read(gameDir / "sound2.dat"));
  WaveSeed("wave_plain", clipDir / "shot.wav", 2048);
  WaveSeed("wave_plain", clipDir / "cursor.wav", 512);
  WaveSeed("wave_acm", clipDir / "hit.wav", 2048);
  WaveSeed("wave_acm", extraDir / "ima.wav", 2048);
  WaveSeed("wave_acm", extraDir / "mp3.wav", 4096);
  Seed("wave_ogg", "short.ogg", "\0" + Read(extraDir / "short.ogg"));
  for (const char* file : {"ending.bin", "sselect.bin", "title.bin"}) Seed("chardata_run", file, Read(gameDir / file));
  for (const fs::path& file : Smallest(".stg", 6)) Seed("stage_run", file.filename(), Read(file));
  const std::string demo = Read(gameDir / "rep" / "autodemo1.rep");
  Seed("demo_keys", "autodemo1.rep", demo);
  // A shortened variant of the same recording; substr takes the whole file if it has fewer than
  // 2400 bytes.
  Seed("demo_keys", "first.rep", demo.substr(0, 2400));
  Meshes();
  Scores();
  Settings();
  Scenes();
  return failed ? 1 : 0;
}
