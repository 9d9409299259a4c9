// The host's recordings: every layout of plain PCM read as one channel, each malformed file
// refused with its reason, a folder read for its numbers and prizes, and nothing played from
// outside it.
#include "recordings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "test_files.h"
#include "wav_files.h"

namespace tombala::speech {
namespace {

using testing::Tone;
using testing::toneWav;
using testing::writeBytes;

// The largest sample's size, as a share of full scale.
double peakOf(const Sound& sound) {
  // The samples widen to int before the absolute value, since the size of -32768 does not fit a
  // short; that one sample would give a peak just above 1.
  int peak = 0;
  for (const short sample : sound.samples) peak = std::max(peak, std::abs(int{sample}));
  return peak / 32767.0;
}

// The expected count is of frames, not of stored values: 0.25 s at 48 kHz is 12000, though the
// stereo file holds 24000 values. toneWav puts the same wave on both channels, so mixing them down
// must keep the peak at the tone's level.
TEST(RecordingsTest, ReadsEveryLayoutOfPlainPcmAsOneChannel) {
  const struct {
    const char* what;
    Tone tone;
    std::size_t samples;  // seconds * rate
  } cases[] = {
      {"16-bit mono at 44.1 kHz", {440, 0.5, 0.5, 44100, 1, 16}, 22050},
      {"16-bit stereo at 48 kHz", {440, 0.25, 0.5, 48000, 2, 16}, 12000},
      {"8-bit mono at 8 kHz", {300, 1.0, 0.5, 8000, 1, 8}, 8000},
      {"8-bit stereo at 22.05 kHz", {440, 0.2, 0.8, 22050, 2, 8}, 4410},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const std::optional<Sound> sound = parseWav(toneWav(c.tone), why);
    ASSERT_TRUE(sound) << why;
    EXPECT_EQ(sound->rate, c.tone.rate);
    EXPECT_EQ(sound->samples.size(), c.samples);
    // 8-bit samples keep 1/128 of full scale.
    EXPECT_NEAR(peakOf(*sound), c.tone.level, 0.01);
  }
}

TEST(RecordingsTest, SkipsOtherChunksAndTakesTheExtensibleFormatOfPlainPcm) {
  const Tone tone{440, 0.1, 0.5, 16000, 1, 16};
  std::string wav = toneWav(tone);
  // A LIST chunk of odd size, padded, before "fmt ".
  std::string list = "LIST";
  // The size field counts the three letters but not the pad byte, so a reader that steps by the
  // size alone would look for the next chunk one byte early.
  testing::putLittleEndian(list, 3, 4);
  // The zero is appended as a character, because a literal "abc\0" would end at its zero and lose
  // the padding.
  list += std::string("abc") + '\0';
  // Byte 12 is just after "RIFF", its size and "WAVE". The size at byte 4 is not raised by the 12
  // bytes put in, so this also needs a parser that does not insist on that field.
  wav.insert(12, list);
  std::string why;
  const std::optional<Sound> listed = parseWav(wav, why);
  ASSERT_TRUE(listed) << why;
  EXPECT_EQ(listed->samples.size(), 1600U);
  // WAVE_FORMAT_EXTENSIBLE: a format chunk of 40 bytes whose sub-format begins with 1 (PCM).
  std::string extensible = toneWav(tone);
  // The format tag at bytes 20 and 21 is little-endian, so FE before FF reads as 0xFFFE.
  extensible[20] = static_cast<char>(0xFE);
  extensible[21] = static_cast<char>(0xFF);
  // Setting the low byte is enough: the size was 16, so its upper three bytes are already zero.
  // The 24 bytes built below make up the difference.
  extensible[16] = 40;
  std::string more;
  // 22 is what follows this field: 2 bytes of valid bits, 4 of mask and 16 of GUID.
  testing::putLittleEndian(more, 22, 2);  // the size of the extension
  testing::putLittleEndian(more, 16, 2);  // valid bits
  testing::putLittleEndian(more, 4, 4);   // the channel mask
  testing::putLittleEndian(more, 1, 2);   // the sub-format: PCM ...
  more += std::string(14, '\x01');        // ... and the rest of its GUID
  // The 16-byte format body ends at 12 + 8 + 16 = 36, so the extension goes in right before the
  // "data" chunk.
  extensible.insert(36, more);
  const std::optional<Sound> wide = parseWav(extensible, why);
  ASSERT_TRUE(wide) << why;
  EXPECT_EQ(wide->samples.size(), 1600U);
}

// `wav` with the little-endian field at `at` of `bytes` bytes set to `value`.
std::string patched(std::string wav, std::size_t at, std::uint32_t value, int bytes) {
  // The field is replaced by one of equal length, so later offsets still hold and calls can be
  // nested. `wav` is a copy, which leaves the caller's bytes as they were.
  std::string field;
  testing::putLittleEndian(field, value, bytes);
  wav.replace(at, static_cast<std::size_t>(bytes), field);
  return wav;
}

TEST(RecordingsTest, RefusesWhatIsNoPlainPcmSayingWhy) {
  const std::string good = toneWav({440, 0.01, 0.5, 8000, 1, 16});  // 80 samples, 160 bytes
  // Each case should break one rule only. Three channels therefore also set the block size at byte
  // 32 to 3 * 2 = 6, and 24 bits set it to 3; otherwise the format chunk would disagree with
  // itself as well. The data size of 161 is one more than the 160 bytes present.
  const struct {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"text", "hello, this is no sound", "it is not a WAV file (RIFF/WAVE)"},
      {"an empty file", "", "it is not a WAV file (RIFF/WAVE)"},
      {"RIFF of another kind", patched(good, 8, 0x49564141, 4), "it is not a WAV file (RIFF/WAVE)"},
      {"no chunk", good.substr(0, 12), "it has no format chunk"},
      {"floating-point samples", patched(good, 20, 3, 2),
       "it is not plain PCM (compressed or floating-point samples)"},
      {"three channels", patched(patched(good, 22, 3, 2), 32, 6, 2),
       "it has 3 channels, where one or two are played"},
      {"24-bit samples", patched(patched(good, 34, 24, 2), 32, 3, 2),
       "it has 24-bit samples, where 8 or 16 bits are played"},
      {"a rate of 4000", patched(good, 24, 4000, 4),
       "its rate of 4000 samples a second is not from 8000 to 192000"},
      {"a block that is no frame", patched(good, 32, 4, 2),
       "its format chunk does not agree with itself"},
      {"a short format chunk", patched(good, 16, 14, 4), "its format chunk is too short"},
      {"samples beyond the end", patched(good, 40, 161, 4),
       "its chunk 'data' runs past the end of the file"},
      {"no samples", patched(good, 40, 0, 4).substr(0, 44), "it holds no samples"},
      {"one byte of a 16-bit frame", patched(good, 40, 1, 4).substr(0, 45), "it holds no samples"},
      {"the format alone", good.substr(0, 36), "it has no samples (no data chunk)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh string for each case keeps a reason left by the previous one from passing for this
    // one's.
    std::string why;
    EXPECT_FALSE(parseWav(c.bytes, why));
    EXPECT_EQ(why, c.why);
  }
}

TEST(RecordingsTest, NumbersAreListedWithTheirRuns) {
  // A run is shortened from three numbers on: 1, 2 stay apart while 4, 5, 6 become 4-6.
  const struct {
    std::vector<int> numbers;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{5}, "5"},
      {{4, 5}, "4, 5"},
      {{1, 2, 3}, "1-3"},
      {{4, 7, 12, 13, 14, 15, 16, 17, 18, 19, 20, 90}, "4, 7, 12-20, 90"},
      {{1, 2, 4, 5, 6}, "1, 2, 4-6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numbersText(c.numbers), c.text);
  }
}

TEST(RecordingsTest, AFolderGivesItsNumbersPrizesAndGameOverAndLeavesOtherFilesAlone) {
  testing::ScratchDir folder;
  const std::string tone = toneWav({440, 0.05, 0.5, 8000, 1, 8});
  for (const char* name : {"1.wav", "2.wav", "3.wav", "23.wav", "90.wav", "tombala.wav",
                           "first-cinko.wav", "game-over.wav"}) {
    writeBytes(folder / name, tone);
  }
  // Not the name of a number, a prize or game over: never read.
  for (const char* name : {"091.wav", "91.wav", "0.wav", "notes.txt", "Tombala.wav"}) {
    // The content is malformed on purpose: if one of these were parsed, the load would throw
    // instead of returning.
    writeBytes(folder / name, "not a sound");
  }
  const Recordings recordings = loadRecordings(folder.path().string());
  std::vector<int> numbers;
  // The numbers are compared in the order the container yields them, so it has to iterate in
  // ascending order.
  for (const auto& [number, sound] : recordings.numbers) numbers.push_back(number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 23, 90}));
  EXPECT_EQ(recordings.prizes.size(), 2U);
  EXPECT_EQ(recordings.prizes.count(PrizeKind::TOMBALA), 1U);
  EXPECT_EQ(recordings.prizes.count(PrizeKind::FIRST_CINKO), 1U);
  EXPECT_TRUE(recordings.gameOver);
  EXPECT_EQ(numbersText(recordings.missing()), "4-22, 24-89");
  // 0.05 s at 8000 samples a second is 400.
  EXPECT_EQ(recordings.numbers.at(23).samples.size(), 400U);
}

TEST(RecordingsTest, RefusesALinkAnotherKindOfFileAndAMalformedOneNamingIt) {
  testing::ScratchDir scratch;
  // The folder lies one level down, so that outside.wav can be beyond it and still within the
  // scratch directory.
  const std::filesystem::path folder = scratch / "voice";
  std::filesystem::create_directory(folder);
  const std::string tone = toneWav({440, 0.05, 0.5, 8000, 1, 16});
  // Both link targets are well-formed sounds, so only being a link can be the reason for refusal.
  writeBytes(scratch / "outside.wav", tone);
  writeBytes(folder / "1.wav", tone);
  const std::string named = "cannot use the recording '" + (folder / "23.wav").string() + "': ";
  const struct {
    const char* what;
    // A function rather than a ready file, because all cases share the one name and each must be
    // made after the last is cleared.
    std::function<void()> make;  // makes 23.wav
    std::string error;
  } cases[] = {
      {"a link out of the folder",
       [&] { std::filesystem::create_symlink(scratch / "outside.wav", folder / "23.wav"); },
       named + "it is a link, and only the folder's own files are played"},
      {"a link to a file of the folder",
       [&] { std::filesystem::create_symlink("1.wav", folder / "23.wav"); },
       named + "it is a link, and only the folder's own files are played"},
      {"a folder", [&] { std::filesystem::create_directory(folder / "23.wav"); },
       named + "it is not a regular file"},
      {"a named pipe, which is never waited on",
       [&] { ASSERT_EQ(::mkfifo((folder / "23.wav").c_str(), 0600), 0); },
       named + "it is not a regular file"},
      {"text", [&] { writeBytes(folder / "23.wav", "twenty-three"); },
       named + "it is not a WAV file (RIFF/WAVE)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all copes with the first pass, when nothing is there, and with the directory case; a
    // link is removed itself, not its target.
    std::filesystem::remove_all(folder / "23.wav");
    // An ASSERT inside a maker leaves only that lambda, not the test. The pipe has no writer, so a
    // loader that opened it in blocking mode would hang here.
    c.make();
    try {
      (void)loadRecordings(folder.string());
      // Reached only when nothing was thrown; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << "read";
    } catch (const RecordingError& error) {
      EXPECT_EQ(error.what(), c.error);
    }
  }
  try {
    (void)loadRecordings((scratch / "none").string());
    ADD_FAILURE() << "read";
  } catch (const RecordingError& error) {
    // The end of the message is the system's own text for ENOENT, so the comparison depends on its
    // wording.
    EXPECT_EQ(error.what(), "cannot open the folder of recordings '" + (scratch / "none").string() +
                                "': No such file or directory");
  }
}

}  // namespace
}  // namespace tombala::speech
