// The spoken numbers and prizes: for every number in both languages, audio that is heard,
// of a sensible length, and different from every other number's.
#include "speech.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "messages.h"

namespace tombala::speech {
namespace {

// The voice and the words follow the language set up, from the build's catalogues.
class SpeechTest : public testing::Test {
 protected:
  static void speak(Language language) { setUpMessages(language, TOMBALA_CATALOGUES); }
  void TearDown() override { speak(Language::ENGLISH); }
};

struct Samples {
  int rate = 0;
  std::vector<std::int16_t> values;
};

// The samples of a 16-bit mono PCM WAV, checking its header on the way.
Samples samplesOf(const std::string& wav) {
  Samples samples;
  EXPECT_GE(wav.size(), 44U);
  if (wav.size() < 44) return samples;
  const auto word = [&wav](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
      value = value << 8 | static_cast<unsigned char>(wav[at + static_cast<std::size_t>(i)]);
    }
    return value;
  };
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(word(4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(word(20, 2), 1U);   // PCM
  EXPECT_EQ(word(22, 2), 1U);   // mono
  EXPECT_EQ(word(34, 2), 16U);  // bits a sample
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(word(40, 4), wav.size() - 44);
  samples.rate = static_cast<int>(word(24, 4));
  for (std::size_t at = 44; at + 1 < wav.size(); at += 2) {
    samples.values.push_back(static_cast<std::int16_t>(word(at, 2)));
  }
  return samples;
}

double rootMeanSquare(const std::vector<std::int16_t>& values) {
  double sum = 0;
  for (const std::int16_t value : values) sum += static_cast<double>(value) * value;
  return values.empty() ? 0 : std::sqrt(sum / static_cast<double>(values.size()));
}

TEST_F(SpeechTest, EveryNumberIsHeardInBothLanguagesAndEachSoundsItsOwn) {
  for (const Language language : {Language::TURKISH, Language::ENGLISH}) {
    SCOPED_TRACE(language == Language::TURKISH ? "Turkish" : "English");
    speak(language);
    Speaker speaker;
    EXPECT_EQ(speaker.language(), language);
    std::set<std::string> heard;
    for (int number = 1; number <= 90; ++number) {
      SCOPED_TRACE(number);
      const Wav wav = speaker.number(number);
      const Samples samples = samplesOf(*wav);
      ASSERT_GT(samples.rate, 8000);
      const double seconds =
          static_cast<double>(samples.values.size()) / static_cast<double>(samples.rate);
      // "bir" is short and "seksen dokuz" long, but every number is a word or two.
      EXPECT_GT(seconds, 0.2);
      EXPECT_LT(seconds, 3.0);
      // Speech at a normal level, far above the quiet of an empty WAV (0).
      EXPECT_GT(rootMeanSquare(samples.values), 500);
      heard.insert(*wav);
      // Made once and kept: the same bytes, not made again.
      EXPECT_EQ(speaker.number(number), wav);
    }
    EXPECT_EQ(heard.size(), 90U);
  }
}

TEST_F(SpeechTest, TheTwoLanguagesSayANumberDifferently) {
  std::string turkish;
  {
    speak(Language::TURKISH);
    Speaker speaker;
    turkish = *speaker.number(17);
  }
  speak(Language::ENGLISH);
  Speaker speaker;
  EXPECT_NE(*speaker.number(17), turkish);
}

TEST_F(SpeechTest, PrizePhrasesNameThePrizeAndTheCards) {
  const struct {
    Language language;
    PrizeKind prize;
    std::vector<int> cards;
    const char* phrase;
  } cases[] = {
      {Language::TURKISH, PrizeKind::FIRST_CINKO, {17}, "Birinci çinko, kart 17"},
      {Language::ENGLISH, PrizeKind::FIRST_CINKO, {17}, "First çinko, card 17"},
      {Language::TURKISH, PrizeKind::SECOND_CINKO, {38}, "İkinci çinko, kart 38"},
      {Language::ENGLISH, PrizeKind::SECOND_CINKO, {38}, "Second çinko, card 38"},
      {Language::TURKISH, PrizeKind::TOMBALA, {6, 8}, "Tombala, kartlar 6 ve 8"},
      {Language::ENGLISH, PrizeKind::TOMBALA, {6, 8}, "Tombala, cards 6 and 8"},
      {Language::ENGLISH, PrizeKind::TOMBALA, {1, 2, 3}, "Tombala, cards 1, 2 and 3"},
      {Language::TURKISH, PrizeKind::TOMBALA, {1, 2, 3}, "Tombala, kartlar 1, 2 ve 3"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.phrase);
    speak(test.language);
    EXPECT_EQ(prizePhrase(test.prize, test.cards), test.phrase);
  }
}

TEST_F(SpeechTest, APrizeIsSpokenLongerThanItsCardNumber) {
  speak(Language::TURKISH);
  Speaker speaker;
  const int cards[] = {17};
  const Samples prize = samplesOf(*speaker.prize(PrizeKind::FIRST_CINKO, cards));
  const Samples number = samplesOf(*speaker.number(17));
  EXPECT_GT(rootMeanSquare(prize.values), 500);
  EXPECT_GT(prize.values.size(), number.values.size() * 2);
}

}  // namespace
}  // namespace tombala::speech
