// The spoken numbers and prizes: for every number in both languages, audio that is heard,
// of a sensible length, and different from every other number's.
#include "speech.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "messages.h"
#include "test_files.h"
#include "wav_files.h"

namespace tombala::speech {
namespace {

// The voice and the words follow the language set up, from the build's catalogues.
class SpeechTest : public ::testing::Test {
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
    std::vector<std::string> names{};
  } cases[] = {
      {Language::TURKISH, PrizeKind::FIRST_CINKO, {17}, "Birinci çinko, kart 17"},
      {Language::ENGLISH, PrizeKind::FIRST_CINKO, {17}, "First çinko, card 17"},
      {Language::TURKISH, PrizeKind::SECOND_CINKO, {38}, "İkinci çinko, kart 38"},
      {Language::ENGLISH, PrizeKind::SECOND_CINKO, {38}, "Second çinko, card 38"},
      {Language::TURKISH, PrizeKind::TOMBALA, {6, 8}, "Tombala, kartlar 6 ve 8"},
      {Language::ENGLISH, PrizeKind::TOMBALA, {6, 8}, "Tombala, cards 6 and 8"},
      {Language::ENGLISH, PrizeKind::TOMBALA, {1, 2, 3}, "Tombala, cards 1, 2 and 3"},
      {Language::TURKISH, PrizeKind::TOMBALA, {1, 2, 3}, "Tombala, kartlar 1, 2 ve 3"},
      // Each winner with its player's name as the screens label it, where it has one.
      {Language::TURKISH, PrizeKind::FIRST_CINKO, {17}, "Birinci çinko, Kart 17, Ayşe", {"Ayşe"}},
      {Language::ENGLISH, PrizeKind::FIRST_CINKO, {17}, "First çinko, Card 17, Ayşe", {"Ayşe"}},
      {Language::ENGLISH,
       PrizeKind::TOMBALA,
       {6, 8},
       "Tombala, Card 6 and Card 8, Mehmet",
       {"", "Mehmet"}},
      {Language::TURKISH,
       PrizeKind::TOMBALA,
       {1, 2, 3},
       "Tombala, Kart 1, Ayşe, Kart 2 ve Kart 3",
       {"Ayşe", "", ""}},
      {Language::ENGLISH, PrizeKind::TOMBALA, {6, 8}, "Tombala, cards 6 and 8", {"", ""}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.phrase);
    speak(test.language);
    EXPECT_EQ(prizePhrase(test.prize, test.cards, 1, test.names), test.phrase);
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

// The recordings of a folder for a Speaker: 23.wav a 440 Hz tone of half a second at half of
// full scale (44.1 kHz, resampled to espeak-ng's rate), tombala.wav a 660 Hz one of 0.3 s
// (8-bit at 8 kHz), and no other.
std::shared_ptr<const Recordings> toneRecordings(const testing::ScratchDir& folder) {
  testing::writeBytes(folder / "23.wav", testing::toneWav({440, 0.5, 0.5, 44100, 1, 16}));
  testing::writeBytes(folder / "tombala.wav", testing::toneWav({660, 0.3, 0.5, 8000, 1, 8}));
  return std::make_shared<const Recordings>(loadRecordings(folder.path().string()));
}

// A sine at half of full scale has an RMS of 0.5 / sqrt(2).
constexpr double TONE_RMS = 0.35355;

// Whether two syntheses of one text are the same speech, by their length: espeak-ng carries a
// little of each text's end into the next, and its first text after it starts comes out some
// 5% longer, so the lengths differ from one run to another.
bool sameSpeech(const std::string& one, const std::string& other) {
  const auto first = static_cast<double>(samplesOf(one).values.size());
  const auto second = static_cast<double>(samplesOf(other).values.size());
  return std::abs(first - second) <= 0.1 * first;
}

TEST_F(SpeechTest, ARecordedNumberSoundsAsItsRecordingAndTheOthersAsEspeakNg) {
  if (!testing::haveSox()) GTEST_SKIP() << "sox is not installed";
  testing::ScratchDir folder;
  speak(Language::TURKISH);
  std::string spoken24;
  std::string spokenPrize;
  std::string secondTombala;
  const int cards[] = {17};
  {
    Speaker espeak;
    spoken24 = *espeak.number(24);
    spokenPrize = *espeak.prize(PrizeKind::FIRST_CINKO, cards);
    secondTombala = *espeak.prize(PrizeKind::TOMBALA, cards, 2);
  }
  Speaker speaker({DEFAULT_VOICE_RATE, std::nullopt, toneRecordings(folder)});
  testing::writeBytes(folder / "said-23.wav", *speaker.number(23));
  const testing::Measured recording = testing::measured(folder / "23.wav");
  const testing::Measured said = testing::measured(folder / "said-23.wav");
  EXPECT_NEAR(said.seconds, 0.5, 0.001);
  EXPECT_NEAR(said.rms, TONE_RMS, 0.005);
  EXPECT_NEAR(said.frequency, 440, 10);
  EXPECT_NEAR(said.seconds, recording.seconds, 0.001);
  EXPECT_NEAR(said.rms, recording.rms, 0.005);
  EXPECT_NEAR(said.frequency, recording.frequency, 10);
  EXPECT_EQ(samplesOf(*speaker.number(23)).rate, samplesOf(spoken24).rate);
  // What the folder lacks is espeak-ng's, as without it.
  EXPECT_TRUE(sameSpeech(*speaker.number(24), spoken24));
  EXPECT_TRUE(sameSpeech(*speaker.prize(PrizeKind::FIRST_CINKO, cards), spokenPrize));
  EXPECT_TRUE(sameSpeech(*speaker.prize(PrizeKind::TOMBALA, cards, 2), secondTombala));
  // Tombala's recording, then espeak-ng's "kart 17".
  const Samples prize = samplesOf(*speaker.prize(PrizeKind::TOMBALA, cards));
  const auto recorded = static_cast<std::size_t>(0.3 * prize.rate);
  ASSERT_GT(prize.values.size(), recorded + static_cast<std::size_t>(prize.rate / 5));
  const std::vector<std::int16_t> tone(prize.values.begin(),
                                       prize.values.begin() + static_cast<long>(recorded));
  // 660 Hz at 8 kHz loses a little in the interpolation up to espeak-ng's rate.
  EXPECT_NEAR(rootMeanSquare(tone) / 32767, TONE_RMS, 0.02);
  const std::vector<std::int16_t> cardsSaid(prize.values.begin() + static_cast<long>(recorded),
                                            prize.values.end());
  EXPECT_GT(rootMeanSquare(cardsSaid), 500);
}

TEST_F(SpeechTest, TheGamesEndIsItsRecordingOrSpokenByEspeakNg) {
  testing::ScratchDir folder;
  speak(Language::TURKISH);
  {
    Speaker espeak;
    const Samples spoken = samplesOf(*espeak.gameOver());
    // "Oyun bitti.": words, at the level of speech.
    EXPECT_GT(static_cast<double>(spoken.values.size()) / spoken.rate, 0.5);
    EXPECT_GT(rootMeanSquare(spoken.values), 500);
  }
  testing::writeBytes(folder / "game-over.wav", testing::toneWav({440, 1.0, 0.5, 22050, 1, 16}));
  Speaker speaker({DEFAULT_VOICE_RATE, std::nullopt,
                   std::make_shared<const Recordings>(loadRecordings(folder.path().string()))});
  const Samples recorded = samplesOf(*speaker.gameOver());
  EXPECT_EQ(recorded.values.size(), static_cast<std::size_t>(recorded.rate));
  EXPECT_NEAR(rootMeanSquare(recorded.values) / 32767, TONE_RMS, 0.005);
}

TEST_F(SpeechTest, AlsoSayFollowsEachNumberWithTheOtherLanguagesVoice) {
  std::string english;
  {
    speak(Language::ENGLISH);
    Speaker speaker;
    english = *speaker.number(23);
  }
  speak(Language::TURKISH);
  std::string turkish;
  {
    Speaker speaker;
    turkish = *speaker.number(23);
  }
  Speaker both({DEFAULT_VOICE_RATE, Language::ENGLISH, nullptr});
  const Samples said = samplesOf(*both.number(23));
  const std::size_t first = samplesOf(turkish).values.size();
  const std::size_t second = samplesOf(english).values.size();
  // "yirmi üç", a fifth of a second of quiet, "twenty-three".
  const auto pause = static_cast<std::size_t>(said.rate / 5);
  const auto expected = static_cast<double>(first + pause + second);
  EXPECT_NEAR(static_cast<double>(said.values.size()), expected, 0.01 * expected);
  const std::size_t margin = pause / 4;
  ASSERT_GT(said.values.size(), first + pause);
  EXPECT_TRUE(std::all_of(said.values.begin() + static_cast<long>(first + margin),
                          said.values.begin() + static_cast<long>(first + pause - margin),
                          [](std::int16_t value) { return value == 0; }));
  const std::vector<std::int16_t> tail(said.values.end() - static_cast<long>(second),
                                       said.values.end());
  EXPECT_GT(rootMeanSquare(tail), 500);
  // A prize is said once, in the game's language.
  const int cards[] = {17};
  EXPECT_TRUE(sameSpeech(*both.prize(PrizeKind::TOMBALA, cards), *both.say("Tombala, kart 17")));
}

TEST_F(SpeechTest, AlsoSayAfterARecordingAndTheRecordingFirst) {
  if (!testing::haveSox()) GTEST_SKIP() << "sox is not installed";
  testing::ScratchDir folder;
  speak(Language::TURKISH);
  Speaker speaker({DEFAULT_VOICE_RATE, Language::ENGLISH, toneRecordings(folder)});
  testing::writeBytes(folder / "said-23.wav", *speaker.number(23));
  const testing::Measured said = testing::measured(folder / "said-23.wav");
  // The tone, the pause and then "twenty-three": longer, and no longer one pure tone.
  EXPECT_GT(said.seconds, 0.5 + 0.2 + 0.3);
  const Samples samples = samplesOf(*speaker.number(23));
  const std::vector<std::int16_t> tone(samples.values.begin(),
                                       samples.values.begin() + samples.rate / 2);
  EXPECT_NEAR(rootMeanSquare(tone) / 32767, TONE_RMS, 0.005);
}

TEST_F(SpeechTest, TheVoicesRateSetsItsPace) {
  speak(Language::ENGLISH);
  std::size_t slow = 0;
  {
    Speaker speaker({MIN_VOICE_RATE, std::nullopt, nullptr});
    slow = samplesOf(*speaker.number(77)).values.size();
  }
  std::size_t normal = 0;
  {
    Speaker speaker;
    normal = samplesOf(*speaker.number(77)).values.size();
  }
  Speaker speaker({MAX_VOICE_RATE, std::nullopt, nullptr});
  const std::size_t fast = samplesOf(*speaker.number(77)).values.size();
  // 80 words a minute against 175 and 450: the slow voice well over the normal one's length,
  // the fast one well under it.
  EXPECT_GT(slow, normal * 3 / 2);
  EXPECT_LT(fast * 3 / 2, normal);
}

}  // namespace
}  // namespace tombala::speech
