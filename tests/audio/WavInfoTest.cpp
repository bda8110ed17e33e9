/*
 * Runs ReadWavInfo on 16-bit files generated for each case and compares the result with the format
 * that was written, then checks that unusable input is refused with a message.
 */
#include "platform/audio/WavInfo.h"

#include "tests/TempDir.h"
#include "tests/audio/WavFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace hs {
namespace {

using hs::test::TempDir;
using testing::WavFormat;
using testing::WriteTestWav;

TEST(WavInfo, ReadsFormatAndLength) {
  TempDir dir("wavinfo");
  struct Case {
    const char* name;
    WavFormat format;
    long long frames;
  };
  // The last column is the frame count expected back. It differs from the written count only for
  // the cut file: 1000 mono frames make 2000 data bytes, the fixture drops half of them while the
  // header still says 2000, and the remaining 1000 bytes hold 500 frames.
  const Case cases[] = {
      {"mono", {22050, 1, 11025, false, false}, 11025},
      {"stereo", {44100, 2, 44100, false, false}, 44100},
      {"with_list_chunk", {22050, 1, 2205, true, false}, 2205},
      // A cut-off download still plays what is there.
      {"truncated", {22050, 1, 1000, false, true}, 500},
  };
  for (const Case& c : cases) {
    const auto path = dir.path() / (std::string(c.name) + ".wav");
    WriteTestWav(path, c.format);
    WavInfo info;
    std::string error;
    ASSERT_TRUE(ReadWavInfo(path.string(), info, error)) << c.name << ": " << error;
    EXPECT_EQ(info.sampleRate, c.format.sampleRate) << c.name;
    EXPECT_EQ(info.channels, c.format.channels) << c.name;
    EXPECT_EQ(info.bitsPerSample, 16) << c.name;
    EXPECT_EQ(info.frames, c.frames) << c.name;
    EXPECT_DOUBLE_EQ(info.seconds(), static_cast<double>(c.frames) / c.format.sampleRate) << c.name;
  }
}

TEST(WavInfo, RefusesWhatIsNotAWaveFile) {
  TempDir dir("wavbad");
  // Starts with the right RIFF tag but has "AVI " where "WAVE" belongs, so checking the first tag
  // alone would accept it.
  std::ofstream(dir.path() / "text.wav") << "RIFF....AVI LIST";
  std::ofstream(dir.path() / "empty.wav");
  for (const char* name : {"text.wav", "empty.wav", "missing.wav"}) {
    WavInfo info;
    std::string error;
    EXPECT_FALSE(ReadWavInfo((dir.path() / name).string(), info, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

}  // namespace
}  // namespace hs
