// The movie decoder on files made by ffmpeg: pictures with their times, the sound track, seeking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/video/MovieDecoder.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/TempDir.h"

namespace {

using plat::video::AUDIO_RATE;
using plat::video::MovieDecoder;
using plat::video::Picture;

// Times are in units of 100 nanoseconds, ten million to the second.
constexpr int64_t SECOND = 10000000;

// Decodes the rest of the movie: the pictures' times and every sample of sound.
struct Rest {
  // times and firstPixels get one entry per picture and share an index; samples is one run for the
  // whole rest of the movie.
  std::vector<int64_t> times;
  std::vector<int16_t> samples;
  std::vector<uint32_t> firstPixels;
};

// Reads on from the decoder's present position to the end, so a second call gives nothing new
// without a Seek or Open. Sound is collected after each picture, which keeps it in order.
Rest DecodeRest(MovieDecoder& decoder) {
  Rest rest;
  Picture picture;
  std::vector<int16_t> taken;
  while (decoder.Next(picture)) {
    rest.times.push_back(picture.time);
    rest.firstPixels.push_back(picture.pixels.at(0));
    decoder.TakeAudio(taken);
    rest.samples.insert(rest.samples.end(), taken.begin(), taken.end());
  }
  // Sound may still be waiting after the last picture, so it is taken once more.
  decoder.TakeAudio(taken);
  rest.samples.insert(rest.samples.end(), taken.begin(), taken.end());
  return rest;
}

int Loudest(const std::vector<int16_t>& samples) {
  int loudest = 0;
  // Widened to int first because -32768 has no positive counterpart in 16 bits.
  for (int16_t s : samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  return loudest;
}

TEST(MovieDecoder, PicturesInOrderWithTheSoundTrack) {
  q7test::ScopedTempDir dir;
  q7test::MakeMovie(dir.File("tone.mpg"), q7test::Solid("red", 192, 144, 1), "sine=frequency=440:duration=1");
  MovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(dir.File("tone.mpg")));
  EXPECT_EQ(decoder.Width(), 192u);
  EXPECT_EQ(decoder.Height(), 144u);
  ASSERT_TRUE(decoder.HasAudio());
  const Rest rest = DecodeRest(decoder);
  ASSERT_EQ(rest.times.size(), 25u);
  // At 25 pictures a second they lie 400000 units apart; the tolerance of 10000 is one
  // millisecond.
  for (size_t i = 0; i < rest.times.size(); ++i) EXPECT_NEAR(rest.times[i], static_cast<int64_t>(i) * SECOND / 25, 10000);
  // Red sits in bits 16 to 23 and green in bits 8 to 15. The limits leave room for what encoding
  // does to the colour.
  const uint32_t red = rest.firstPixels[0];
  EXPECT_GT((red >> 16) & 0xFF, 0xE0u);
  EXPECT_LT((red >> 8) & 0xFF, 0x20u);
  // One second of stereo at the output rate (MP2 frames round it up), and not silence.
  EXPECT_NEAR(static_cast<double>(rest.samples.size()), 2.0 * AUDIO_RATE, 0.05 * AUDIO_RATE);
  EXPECT_GT(Loudest(rest.samples), 2000);  // the source peaks at an eighth of full scale
}

TEST(MovieDecoder, SeekingDropsTheSoundBeforeTheTarget) {
  q7test::ScopedTempDir dir;
  q7test::MakeMovie(dir.File("tone.mpg"), q7test::Solid("blue", 192, 144, 2), "sine=frequency=440:duration=2");
  MovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(dir.File("tone.mpg")));
  ASSERT_TRUE(decoder.Seek(SECOND));
  const Rest rest = DecodeRest(decoder);
  ASSERT_FALSE(rest.times.empty());
  // The first picture may be off the target by up to one picture's duration.
  EXPECT_NEAR(rest.times.front(), SECOND, SECOND / 25);
  // One of the two seconds is left, so about two channels times the rate. Sound kept from before
  // the target would nearly double the count.
  EXPECT_NEAR(static_cast<double>(rest.samples.size()), 2.0 * AUDIO_RATE, 0.1 * AUDIO_RATE);
}

TEST(MovieDecoder, DroppedSoundIsNotDecodedAgain) {
  q7test::ScopedTempDir dir;
  q7test::MakeMovie(dir.File("tone.mpg"), q7test::Solid("blue", 192, 144, 1), "sine=frequency=440:duration=1");
  MovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(dir.File("tone.mpg")));
  // Dropping holds for the file that is open: it outlasts a Seek, and only the next Open brings
  // the sound back.
  decoder.DropAudio();
  EXPECT_FALSE(decoder.HasAudio());
  EXPECT_EQ(DecodeRest(decoder).samples.size(), 0u);
  // Read again from the start: still without sound; a file opened afresh has it again.
  ASSERT_TRUE(decoder.Seek(0));
  const Rest again = DecodeRest(decoder);
  EXPECT_EQ(again.times.size(), 25u);
  EXPECT_EQ(again.samples.size(), 0u);
  ASSERT_TRUE(decoder.Open(dir.File("tone.mpg")));
  EXPECT_TRUE(decoder.HasAudio());
}

TEST(MovieDecoder, SilentMovieAndFilesWithoutPictures) {
  q7test::ScopedTempDir dir;
  // No sound source is passed, so the movie has no audio track at all.
  q7test::MakeMovie(dir.File("quiet.mpg"), q7test::Solid("green", 64, 48, 0.2));
  MovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(dir.File("quiet.mpg")));
  EXPECT_FALSE(decoder.HasAudio());
  EXPECT_EQ(DecodeRest(decoder).samples.size(), 0u);

  // An MPEG file holding only an MP2 track: it is well formed, but without pictures Open must
  // refuse it.
  const std::string command = "ffmpeg -v error -y -f lavfi -i 'sine=duration=0.5' -c:a mp2 -f mpeg '" +
                              dir.File("sound.mpg") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_FALSE(decoder.Open(dir.File("sound.mpg")));
  EXPECT_FALSE(decoder.Open(dir.File("missing.mpg")));
}

}  // namespace
