// The PCM, compressed-wave and Ogg Vorbis readers on archives made by the archive writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SoundFixtures.h"
#include "sslib2/CAcmWavFileReader.h"
#include "sslib2/COggFileReader.h"
#include "sslib2/CWarFileReader.h"
#include "tests/support/TempDir.h"

namespace {

using namespace soundtest;

// Returns just the bytes the reader reports, so a short read shows up as a shorter string and a
// read at the end as an empty one. Read itself must still return true in both cases.
std::string ReadAll(sslib2::CWaveReader& reader, uint32_t bytes) {
  std::string out(bytes, '\0');
  uint32_t got = 0;
  EXPECT_TRUE(reader.Read(out.data(), bytes, &got));
  out.resize(got);
  return out;
}

// Signal-to-noise ratio in dB of decoded against source, over the frames both hold.
double SnrDb(const std::string& source, const std::string& decoded, uint16_t channels) {
  // Samples are 16-bit, hence 2 bytes per channel. Taking the shorter string keeps SampleAt inside
  // both buffers when the decoder gives more or fewer frames than the source.
  const uint32_t frames = static_cast<uint32_t>(std::min(source.size(), decoded.size()) / (2 * channels));
  double signal = 0;
  double noise = 0;
  for (uint32_t f = 0; f < frames; ++f) {
    for (uint16_t c = 0; c < channels; ++c) {
      const double s = SampleAt(source, channels, f, c);
      const double d = SampleAt(decoded, channels, f, c);
      signal += s * s;
      noise += (s - d) * (s - d);
    }
  }
  // The floor of 1 avoids a division by zero when both strings are equal. With no common frames
  // the signal is 0 and the result is minus infinity, so an empty decode fails any threshold.
  return 10.0 * std::log10(signal / std::max(noise, 1.0));
}

// A hand-made IMA ADPCM format block; all-zero blocks decode to exact silence.
std::string ImaFormat(uint16_t channels, uint32_t rate, uint32_t avg, uint16_t blockAlign) {
  std::string f(20, '\0');
  // Each channel's 4-byte block header holds one sample and the remaining bytes hold 4-bit
  // samples. Mono with 512-byte blocks gives 508 * 8 / 4 + 1 = 1017; stereo with 2048 gives 2040 *
  // 8 / 8 + 1 = 2041.
  const uint16_t perBlock = static_cast<uint16_t>((blockAlign - 4 * channels) * 8 / (4 * channels) + 1);
  const uint16_t fields16[] = {0x11, channels};
  std::memcpy(&f[0], fields16, 4);
  std::memcpy(&f[4], &rate, 4);
  std::memcpy(&f[8], &avg, 4);
  // The 4 is the bits per sample and the 2 is the size of the extra data, which is the
  // samples-per-block field closing the 20-byte block.
  const uint16_t tail[] = {blockAlign, 4, 2, perBlock};
  std::memcpy(&f[12], tail, 8);
  return f;
}

// Each test gets its own directory, and its archives all use the name a.dat there, so a later
// write replaces the earlier one. Readers that are locals of a test body are destroyed before the
// directory is.
class WaveReaderTest : public ::testing::Test {
 protected:
  std::unique_ptr<sslib2::CWarFileReader> Open(const std::vector<WarEntryInput>& entries, int32_t index = 0) {
    WriteArchive(dir.File("a.dat"), entries);
    auto reader = std::make_unique<sslib2::CWarFileReader>();
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. The caller gets the reader even when opening failed.
    EXPECT_TRUE(reader->Open(dir.File("a.dat"), index));
    return reader;
  }
  q7test::ScopedTempDir dir;
};

TEST_F(WaveReaderTest, PcmLengthSeekAndReadsPastTheEnd) {
  const std::string pcm = FramePcm(2500, 2, 16);  // 10000 bytes, block align 4
  auto reader = Open({PcmEntry(2, 22050, 16, pcm)});
  EXPECT_EQ(reader->GetLength(), 2500u);
  EXPECT_EQ(reader->GetFormat().blockAlign, 4);
  EXPECT_EQ(ReadAll(*reader, 40), pcm.substr(0, 40));
  EXPECT_EQ(reader->Tell(), 10u);
  EXPECT_FALSE(reader->IsEOF());

  // Seek and Tell count frames while reads count bytes: frame 2000 is byte 8000, which leaves 2000
  // of the 10000 bytes.
  ASSERT_TRUE(reader->Seek(2000));
  EXPECT_EQ(reader->Tell(), 2000u);
  EXPECT_EQ(ReadAll(*reader, 100000), pcm.substr(8000));  // only what remains, and true
  EXPECT_TRUE(reader->IsEOF());
  EXPECT_EQ(ReadAll(*reader, 16), "");

  // The position just behind the last frame is a valid target and already counts as the end; one
  // frame further is refused.
  EXPECT_TRUE(reader->Seek(2500));
  EXPECT_TRUE(reader->IsEOF());
  EXPECT_FALSE(reader->Seek(2501));
  // Seeking back must clear the end state, or the reader would go on giving empty reads.
  ASSERT_TRUE(reader->Seek(0));
  EXPECT_EQ(ReadAll(*reader, 8), pcm.substr(0, 8));
}

TEST_F(WaveReaderTest, LongSoundsStartAboveThreeSeconds) {
  // 132300 frames are exactly 3 s at 44100 Hz and still count as short; a single frame more makes
  // the sound long. In 8-bit mono a frame is one byte, so the string length is the frame count.
  for (uint32_t frames : {132300u, 132301u}) {
    WriteArchive(dir.File("a.dat"), {PcmEntry(1, 44100, 8, std::string(frames, '\x80'))});
    WarEntry entry{};
    sslib2::CFileHandle file;
    ASSERT_TRUE(file.OpenRead(dir.File("a.dat")));
    ASSERT_TRUE(WarReadEntry(file, 0, &entry));
    // The reader takes over the file handle, so the directory entry has to be read before this
    // move.
    auto inner = WarCreateReader(entry, std::move(file));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->IsLong(), frames > 132300u) << frames;
    // The entry sets no loop points, and the loop end then falls on the sound's length.
    EXPECT_EQ(inner->GetLoopEnd(), frames);
  }
}

TEST_F(WaveReaderTest, AcmChunkAndLengthArithmetic) {
  struct Case {
    std::string format;
    uint32_t dataBytes;
    uint32_t chunk;
    uint32_t length;
  };
  // Chunks are 16384 bytes rounded up to whole blocks: 36 doesn't divide 16384, so 456 blocks give
  // 16416. Lengths are data bytes * sample rate / average byte rate, cut to an integer: 5120 *
  // 22050 / 11100 = 10170.8 gives 10170. In the third case the average is cut to 12212 first, and
  // 360 * 22050 / 12212 still gives 650.
  const std::vector<Case> cases = {
      {ImaFormat(1, 22050, 11100, 512), 5120, 16384, 10170},
      {ImaFormat(2, 44100, 44359, 2048), 4096, 16384, 4072},
      {ImaFormat(1, 22050, 22050 * 36 / 65, 36), 36 * 10, 16416, 650},
      {ImaFormat(1, 44100, 11025, 512), 88200, 16384, 352800},
  };
  for (const Case& c : cases) {
    WarEntryInput e;
    e.codec = 1;
    e.format = c.format;
    e.data = std::string(c.dataBytes, '\0');
    WriteArchive(dir.File("a.dat"), {e});
    sslib2::CFileHandle file;
    ASSERT_TRUE(file.OpenRead(dir.File("a.dat")));
    WarEntry entry{};
    ASSERT_TRUE(WarReadEntry(file, 0, &entry));
    auto inner = WarCreateAcmReader(std::move(file), entry);
    ASSERT_TRUE(inner) << c.chunk;
    auto* acm = dynamic_cast<sslib2::CAcmWavFileReader*>(inner.get());
    EXPECT_EQ(acm->SourceChunkSize(), c.chunk);
    EXPECT_EQ(acm->GetLength(), c.length);
    // The reader reports the decoded format, 16-bit PCM, and not the compressed one stored in the
    // archive.
    const sslib2::PCMWAVEFORMAT out = acm->GetFormat();
    EXPECT_EQ(out.formatTag, 1);
    EXPECT_EQ(out.bitsPerSample, 16);
    EXPECT_EQ(out.blockAlign, 2 * out.channels);
    // Zero blocks decode to silence; the real frames may differ from the estimate.
    const std::string pcm = ReadAll(*acm, c.length * out.blockAlign + 64);
    // An empty string would also pass the silence check below, so some output is required first.
    EXPECT_GT(pcm.size(), 0u);
    EXPECT_EQ(pcm.find_first_not_of('\0'), std::string::npos);
    // The read asked for 64 bytes beyond the estimate because blocks can hold more than it says:
    // the stereo case has 2 * 2041 = 4082 frames against 4072, which is 40 bytes more.
    EXPECT_TRUE(acm->IsEOF());
  }
}

// The block align divides when the chunk size is rounded and the average byte rate divides in the
// length, so a zero in either must make Open fail before the arithmetic runs.
TEST_F(WaveReaderTest, AcmRefusesFormatsItCannotDivideBy) {
  std::string zeroAlign = ImaFormat(1, 22050, 11100, 512);
  // Bytes 12 and 13 are the block align; the tag changed below sits in bytes 0 and 1, low byte
  // first.
  zeroAlign[12] = zeroAlign[13] = 0;
  std::string zeroAvg = ImaFormat(1, 22050, 0, 512);
  std::string unknownTag = ImaFormat(1, 22050, 11100, 512);
  unknownTag[0] = '\x34';
  unknownTag[1] = '\x12';
  // The last two formats cover a block of zeros and one of 8 bytes, which ends before the average
  // byte rate and the block align.
  for (const std::string& format : {zeroAlign, zeroAvg, unknownTag, std::string(16, '\0'), std::string(8, '\1')}) {
    WarEntryInput e;
    e.codec = 1;
    e.format = format;
    e.data = std::string(1024, '\0');
    WriteArchive(dir.File("a.dat"), {e});
    sslib2::CWarFileReader reader;
    EXPECT_FALSE(reader.Open(dir.File("a.dat"), 0));
  }
}

// One encoder setting and what its stream must contain. samplesPerBlock has to match the block
// size given in ffmpegArgs, since the source length and the seek positions are worked out from it.
struct AdpcmCase {
  const char* name;
  const char* ffmpegArgs;
  uint16_t tag;
  uint16_t channels;
  uint32_t samplesPerBlock;
};

class AdpcmTest : public WaveReaderTest, public ::testing::WithParamInterface<AdpcmCase> {};

TEST_P(AdpcmTest, DecodesCloseToTheSourceAndSeeksToTheBlockStart) {
  const AdpcmCase& c = GetParam();
  const uint32_t rate = 22050;
  // Ten whole blocks leave no partly filled last block, so the decoded size can be compared
  // exactly with the source.
  const std::string source = SinePcm(c.samplesPerBlock * 10, c.channels, rate, 441.0, 12000.0);
  const std::string wave = EncodeWithFfmpeg(dir.path(), c.channels, rate, source, c.ffmpegArgs, "wav");
  ASSERT_FALSE(wave.empty()) << "ffmpeg could not encode " << c.name;
  WarEntryInput entry = AcmEntryFromWave(wave);
  uint16_t tag = 0;
  std::memcpy(&tag, entry.format.data(), 2);
  // Makes sure the encoder produced the codec this case is about before anything is concluded from
  // the decoding.
  ASSERT_EQ(tag, c.tag);
  // ffmpeg stores its bit rate as the average byte rate; the length estimate needs the block rate.
  SetAdpcmByteRate(entry.format);
  auto reader = Open({entry});
  const sslib2::PCMWAVEFORMAT format = reader->GetFormat();
  EXPECT_EQ(format.channels, c.channels);
  EXPECT_EQ(format.samplesPerSec, rate);
  EXPECT_EQ(reader->GetLength(), c.samplesPerBlock * 10);
  const std::string decoded = ReadAll(*reader, reader->GetLength() * format.blockAlign);
  EXPECT_EQ(decoded.size(), source.size());
  // ADPCM is lossy, so samples can't be compared one by one. 20 dB means the error has at most a
  // hundredth of the signal's power.
  EXPECT_GT(SnrDb(source, decoded, c.channels), 20.0);

  // Frame 1.5 blocks in: the data resumes at the start of the second block, Tell says 1.5 blocks.
  const uint32_t frame = c.samplesPerBlock * 3 / 2;
  ASSERT_TRUE(reader->Seek(frame));
  EXPECT_EQ(reader->Tell(), frame);
  EXPECT_FALSE(reader->IsEOF());
  const std::string afterSeek = ReadAll(*reader, 400);
  // For MsMono, Seek(1518) makes Tell report 1518 while the data comes from frame 1012, byte 2024.
  // A caller that needs the exact frame would have to skip the difference itself.
  const size_t blockStart = static_cast<size_t>(c.samplesPerBlock) * format.blockAlign;
  EXPECT_EQ(afterSeek, decoded.substr(blockStart, 400));
  EXPECT_FALSE(reader->Seek(reader->GetLength() + 1));
  EXPECT_TRUE(reader->Seek(reader->GetLength()));
}

// An MS ADPCM block has a 7-byte header per channel that already holds two samples: mono gives
// (512 - 7) * 2 + 2 = 1012, and stereo with twice the block size gives the same.
INSTANTIATE_TEST_SUITE_P(Codecs, AdpcmTest,
                         ::testing::Values(AdpcmCase{"MsMono", "-c:a adpcm_ms -block_size 512", 0x0002, 1, 1012},
                                           AdpcmCase{"MsStereo", "-c:a adpcm_ms -block_size 1024", 0x0002, 2, 1012},
                                           AdpcmCase{"ImaMono", "-c:a adpcm_ima_wav -block_size 512", 0x0011, 1, 1017}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveReaderTest, Mp3DecodesEveryFrameWhateverItsBlockSize) {
  const uint32_t rate = 22050;
  const std::string source = SinePcm(rate * 3, 1, rate, 441.0, 12000.0);  // 3 s: 58 frames of 1152
  const std::string wave = EncodeWithFfmpeg(dir.path(), 1, rate, source, "-c:a libmp3lame -b:a 32k", "wav");
  ASSERT_FALSE(wave.empty()) << "ffmpeg could not encode MP3";
  const WarEntryInput encoded = AcmEntryFromWave(wave);
  uint16_t tag = 0, blockAlign = 0;
  std::memcpy(&tag, encoded.format.data(), 2);
  std::memcpy(&blockAlign, encoded.format.data() + 12, 2);
  ASSERT_EQ(tag, 0x0055);
  // The encoder's own value must differ from 1, or both rounds of the loop would test the same
  // block size.
  ASSERT_GT(blockAlign, 1);
  for (uint16_t block : {blockAlign, uint16_t{1}}) {
    SCOPED_TRACE(block);
    WarEntryInput entry = encoded;
    std::memcpy(entry.format.data() + 12, &block, 2);
    auto reader = Open({entry});
    // Asking for twice the source size lets the stream's end, and not the request, decide how much
    // comes back.
    const std::string decoded = ReadAll(*reader, static_cast<uint32_t>(source.size()) * 2);
    // The encoder adds up to two frames of delay and padding; no frame may be missing.
    EXPECT_GE(decoded.size(), source.size());
    // With 132300 source bytes the result may reach 132300 + 6912 = 139212 bytes.
    EXPECT_LE(decoded.size(), source.size() + 3 * 1152 * 2);
  }
}

class OggReaderTest : public WaveReaderTest {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no Ogg test starts without the
  // decoder.
  void SetUp() override { ASSERT_TRUE(LoadTestDecoder()); }
};

TEST_F(OggReaderTest, DecodesItsRegionWithLengthSeekAndEnd) {
  const uint32_t rate = 22050;
  const std::string source = SinePcm(rate, 1, rate, 440.0, 10000.0);
  const std::string ogg = EncodeWithFfmpeg(dir.path(), 1, rate, source, "-c:a libvorbis -q:a 4", "ogg");
  ASSERT_FALSE(ogg.empty());
  WarEntryInput entry;
  entry.codec = 2;
  entry.data = ogg;
  // Another entry's data follows the stream: the reader must see only its own region.
  auto reader = Open({entry, PcmEntry(1, 8000, 8, std::string(5000, 'x'))});
  const sslib2::PCMWAVEFORMAT format = reader->GetFormat();
  EXPECT_EQ(format.formatTag, 1);
  EXPECT_EQ(format.channels, 1);
  EXPECT_EQ(format.samplesPerSec, rate);
  EXPECT_EQ(format.blockAlign, 2);
  // 22050 frames of 2 bytes each, the rate of the decoded PCM and not of the compressed stream.
  EXPECT_EQ(format.avgBytesPerSec, 44100u);
  EXPECT_EQ(format.bitsPerSample, 16);
  EXPECT_EQ(reader->GetLength(), rate);

  // The extra 1000 bytes would expose data read on from the neighbouring entry.
  const std::string decoded = ReadAll(*reader, rate * 2 + 1000);
  EXPECT_EQ(decoded.size(), rate * 2u);
  EXPECT_TRUE(reader->IsEOF());
  EXPECT_GT(SnrDb(source, decoded, 1), 10.0);

  ASSERT_TRUE(reader->Seek(rate / 2));
  EXPECT_FALSE(reader->IsEOF());
  EXPECT_EQ(reader->Tell(), rate / 2);
  // Frame rate / 2 starts at byte rate, as a mono 16-bit frame has 2 bytes. Unlike the ADPCM seek,
  // this one must land on the exact frame.
  EXPECT_EQ(ReadAll(*reader, 200), decoded.substr(rate, 200));
  EXPECT_TRUE(reader->Seek(rate));
  EXPECT_FALSE(reader->Seek(rate + 1));
  reader->Close();
  EXPECT_FALSE(reader->IsOpen());
}

// The data contains no Ogg page, so opening must fail, and the failure must not leave the reader
// half open.
TEST_F(OggReaderTest, DataThatIsNoStreamIsRefusedAndClosed) {
  WarEntryInput entry;
  entry.codec = 2;
  entry.data = std::string(4000, 'z');
  WriteArchive(dir.File("a.dat"), {entry});
  sslib2::CWarFileReader reader;
  EXPECT_FALSE(reader.Open(dir.File("a.dat"), 0));
  EXPECT_FALSE(reader.IsOpen());
}

// The callbacks follow the C file functions, with offsets counted from the region's base. Base 5
// and size 10 expose "56789abcde", and nothing before or behind it may be reached.
TEST(FileRegionCallbacks, PresentTheRegionAsAFile) {
  q7test::ScopedTempDir dir;
  q7test::WriteFile(dir.File("r.bin"), "0123456789abcdefghij");
  FileRegion region;
  ASSERT_TRUE(region.file.OpenRead(dir.File("r.bin")));
  region.base = 5;
  region.size = 10;
  char buffer[32] = {};
  // The handle starts at the file's beginning, so a seek to 0 first moves it to the base.
  ASSERT_EQ(RegionSeek(&region, 0, 0), 0);
  EXPECT_EQ(RegionRead(buffer, 1, 32, &region), 10u);
  EXPECT_EQ(std::string(buffer, 10), "56789abcde");
  EXPECT_EQ(RegionTell(&region), 10);
  EXPECT_EQ(RegionRead(buffer, 1, 4, &region), 0u);

  EXPECT_EQ(RegionSeek(&region, 0, 2), 0);
  EXPECT_EQ(RegionTell(&region), 10);
  // From the end at 10, three back is region offset 7, file offset 12, where "cde" begins.
  EXPECT_EQ(RegionSeek(&region, -3, 1), 0);
  EXPECT_EQ(RegionRead(buffer, 1, 32, &region), 3u);
  EXPECT_EQ(std::string(buffer, 3), "cde");
  // Beyond the region's end: reads give nothing.
  EXPECT_EQ(RegionSeek(&region, 100, 0), 0);
  EXPECT_EQ(RegionRead(buffer, 1, 32, &region), 0u);
  // A target before the base and an unknown origin both fail, while the seek beyond the end above
  // is accepted, as with ordinary files.
  EXPECT_EQ(RegionSeek(&region, -100, 0), -1);
  EXPECT_EQ(RegionSeek(&region, 0, 3), -1);

  EXPECT_EQ(RegionClose(&region), 0);
  EXPECT_FALSE(region.file.IsValid());
  EXPECT_EQ(region.base, 0u);
  // The first close resets the region, so a second one finds no valid file and reports an error.
  EXPECT_EQ(RegionClose(&region), -1);
}

}  // namespace
