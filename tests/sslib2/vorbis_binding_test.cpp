// The decoder library binding's result codes, with small stand-in libraries compiled by the test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SoundFixtures.h"
#include "sslib2/VorbisDecoder.h"
#include "tests/support/TempDir.h"

namespace {

// Checks what loading the decoder library returns: 0 when bound, 1 when no library is found, 2
// when an entry point is missing, 3 when its state is too large. BuildFakeLibrary compiles a stub
// for each name in this table, optionally without one, and IsMapped tells whether a refused
// library was released. The binding is shared by the whole process, so the fixture unloads it
// around each test.
const char* const ENTRY_POINTS[] = {
    "qz_ov_clear", "qz_ov_open_callbacks", "qz_ov_test_callbacks", "qz_ov_test_open", "qz_ov_bitrate",
    "qz_ov_bitrate_instant", "qz_ov_streams", "qz_ov_seekable", "qz_ov_serialnumber", "qz_ov_raw_total",
    "qz_ov_pcm_total", "qz_ov_time_total", "qz_ov_raw_seek", "qz_ov_pcm_seek", "qz_ov_pcm_seek_page",
    "qz_ov_time_seek", "qz_ov_time_seek_page", "qz_ov_raw_seek_lap", "qz_ov_pcm_seek_lap",
    "qz_ov_pcm_seek_page_lap", "qz_ov_time_seek_lap", "qz_ov_time_seek_page_lap", "qz_ov_raw_tell",
    "qz_ov_pcm_tell", "qz_ov_time_tell", "qz_ov_info", "qz_ov_comment", "qz_ov_read_float", "qz_ov_read",
    "qz_ov_crosslap", "qz_SetCPUType", "qz_DetectCPU", "qz_ScaleOutput"};

// A shared object exporting the query (reporting stateSize) and every entry point but the one left out.
std::string BuildFakeLibrary(const q7test::ScopedTempDir& dir, const std::string& name, int stateSize,
                             const std::string& leftOut) {
  std::string source;
  if (leftOut != "Query_sizeof_OggVorbis_File") {
    source += "int Query_sizeof_OggVorbis_File(void) { return " + std::to_string(stateSize) + "; }\n";
  }
  for (const char* entry : ENTRY_POINTS) {
    // The stubs only have to exist as symbols, since these tests do not call them. A leftOut that
    // matches no name gives a complete library.
    if (leftOut != entry) {
      source += std::string("int ") + entry + "(void) { return 0; }\n";
    }
  }
  q7test::WriteFile(dir.File(name + ".c"), source);
  const std::string library = dir.File(name + ".dll");
  const std::string command = "cc -shared -fPIC -o '" + library + "' '" + dir.File(name + ".c") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return library;
}

// Linux lists the files mapped into the process here, so a library's path disappears once it is
// really unloaded.
bool IsMapped(const std::string& path) { return q7test::ReadFile("/proc/self/maps").find(path) != std::string::npos; }

class VorbisBindingTest : public ::testing::Test {
 protected:
  // A library still bound from an earlier test would make the next load return 0 without looking
  // at its path.
  void SetUp() override { UnloadVorbisDecoder(); }
  void TearDown() override { UnloadVorbisDecoder(); }
  q7test::ScopedTempDir dir;
};

TEST_F(VorbisBindingTest, MissingLibraryGivesOne) {
  EXPECT_EQ(LoadVorbisDecoder(dir.File("qzvorbis.dll").c_str()), 1);
  // Not in the program's folder nor in the current one.
  EXPECT_EQ(LoadVorbisDecoder(), 1);
  EXPECT_EQ(VorbisDecoder().Query_sizeof_OggVorbis_File, nullptr);
}

TEST_F(VorbisBindingTest, MissingEntryPointsGiveTwoAndFreeTheLibrary) {
  // Covers the size query and the first, an inner and the last name of the table. The size 944 is
  // within the limit, so it cannot cause the refusal, and each library has its own path for
  // IsMapped.
  for (const std::string leftOut : {"Query_sizeof_OggVorbis_File", "qz_ov_clear", "qz_ov_read", "qz_ScaleOutput"}) {
    const std::string library = BuildFakeLibrary(dir, "lacks_" + leftOut, 944, leftOut);
    EXPECT_EQ(LoadVorbisDecoder(library.c_str()), 2) << leftOut;
    EXPECT_FALSE(IsMapped(library)) << leftOut;
    // Three of the four libraries do export this function, so null here means that no partly
    // filled table is left behind.
    EXPECT_EQ(VorbisDecoder().qz_ov_clear, nullptr);
  }
}

TEST_F(VorbisBindingTest, DecoderStateAboveTheReserveGivesThree) {
  // 960 bytes is the largest state accepted; 961 is the first size refused.
  const std::string big = BuildFakeLibrary(dir, "big", 961, "");
  EXPECT_EQ(LoadVorbisDecoder(big.c_str()), 3);
  EXPECT_FALSE(IsMapped(big));

  const std::string fits = BuildFakeLibrary(dir, "fits", 960, "");
  EXPECT_EQ(LoadVorbisDecoder(fits.c_str()), 0);
  EXPECT_NE(VorbisDecoder().qz_ScaleOutput, nullptr);
  // Loaded once: a second call does not look at its argument.
  EXPECT_EQ(LoadVorbisDecoder(dir.File("nothing.dll").c_str()), 0);
}

TEST_F(VorbisBindingTest, TheDecoderLibraryLoadsFromTheProgramOrCurrentFolder) {
  q7test::WriteFile(dir.File("qzvorbis.dll"), q7test::ReadFile(Q7_BINARY_DIR "/qzvorbis.dll"));
  // The same call without a path gives 1 in MissingLibraryGivesOne; here the copy in the test
  // directory makes it succeed. Stopping on failure keeps the calls below from going through null
  // pointers.
  ASSERT_EQ(LoadVorbisDecoder(), 0);
  const VorbisDecoderApi& api = VorbisDecoder();
  EXPECT_GT(api.Query_sizeof_OggVorbis_File(), 0);
  EXPECT_LE(api.Query_sizeof_OggVorbis_File(), 960);
  EXPECT_EQ(api.qz_DetectCPU(), 0);
}

}  // namespace
