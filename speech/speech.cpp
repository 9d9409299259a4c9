// Synthesis through espeak-ng's synchronous API: the samples of each text are collected by a
// callback and wrapped in a WAV header.
#include "speech.h"

#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "fail_fast.h"

namespace tombala::speech {
namespace {

// The one table of prize words, in the order of the prizes: as written, and as the voice is
// to say them (the English voice reads "çinko" as "sinko", so it is given "chinko").
struct PrizeWords {
  const char* name[3];
  const char* spokenName[3];
  const char* card;
  const char* cards;
  const char* conjunction;
};
constexpr PrizeWords TURKISH_WORDS = {{"Birinci çinko", "İkinci çinko", "Tombala"},
                                      {"Birinci çinko", "İkinci çinko", "Tombala"},
                                      "kart",
                                      "kartlar",
                                      "ve"};
constexpr PrizeWords ENGLISH_WORDS = {{"First çinko", "Second çinko", "Tombala"},
                                      {"First chinko", "Second chinko", "Tombala"},
                                      "card",
                                      "cards",
                                      "and"};

std::atomic<bool> speakerAlive{false};

// Appends every block of samples to the vector that the synthesis passed as its user data.
int collect(short* samples, int count, espeak_EVENT* events) {
  if (samples != nullptr && count > 0 && events != nullptr && events->user_data != nullptr) {
    auto* into = static_cast<std::vector<short>*>(events->user_data);
    into->insert(into->end(), samples, samples + count);
  }
  return 0;
}

void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string wavOf(const std::vector<short>& samples, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  putLittleEndian(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  putLittleEndian(out, 16, 4);  // the size of the format block
  putLittleEndian(out, 1, 2);   // PCM
  putLittleEndian(out, 1, 2);   // mono
  putLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
  putLittleEndian(out, static_cast<std::uint32_t>(rate) * 2, 4);  // bytes a second
  putLittleEndian(out, 2, 2);                                     // bytes a frame
  putLittleEndian(out, 16, 2);                                    // bits a sample
  out += "data";
  putLittleEndian(out, dataBytes, 4);
  for (const short sample : samples) {
    putLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  }
  return out;
}

}  // namespace

namespace {

std::string phrase(Language language, int prize, std::span<const int> cards, bool spoken) {
  expects(prize >= 1 && prize <= 3, "prizePhrase: the prize must be 1, 2 or 3");
  expects(!cards.empty(), "prizePhrase: a prize needs a winning card");
  const PrizeWords& words = language == Language::TURKISH ? TURKISH_WORDS : ENGLISH_WORDS;
  std::string text = spoken ? words.spokenName[prize - 1] : words.name[prize - 1];
  text += ", ";
  text += cards.size() == 1 ? words.card : words.cards;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i == 0) {
      text += ' ';
    } else if (i + 1 == cards.size()) {
      text += ' ';
      text += words.conjunction;
      text += ' ';
    } else {
      text += ", ";
    }
    text += std::to_string(cards[i]);
  }
  return text;
}

}  // namespace

std::string prizePhrase(Language language, int prize, std::span<const int> cards) {
  return phrase(language, prize, cards, false);
}

namespace {

// espeak-ng, started on the first Speaker and kept to the end of the process: its
// espeak_Terminate can wait forever for its own idle thread (espeak-ng 1.51), and a second
// espeak_Initialize after it is not supported. Its sample rate, or 0 when it cannot start.
int engineRate() {
  static const int rate = [] {
    const int started =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (started > 0) espeak_SetSynthCallback(collect);
    return started > 0 ? started : 0;
  }();
  return rate;
}

}  // namespace

Speaker::Speaker(Language language) : language_(language) {
  expects(!speakerAlive.exchange(true), "Speaker: espeak-ng allows one Speaker at a time");
  sampleRate_ = engineRate();
  // espeak-ng names its voices as --lang names the languages.
  const std::string voice(languageName(language));
  if (sampleRate_ == 0 || espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
    speakerAlive = false;
    throw std::runtime_error("cannot start espeak-ng with its voice '" + voice +
                             "' (the package espeak-ng-data holds the voices)");
  }
}

Speaker::~Speaker() { speakerAlive = false; }

Wav Speaker::number(int number) {
  expects(number >= 1 && number <= 90, "Speaker::number: the number must lie in 1..90");
  return say(std::to_string(number));
}

Wav Speaker::prize(int prize, std::span<const int> cards) {
  return say(phrase(language_, prize, cards, true));
}

Wav Speaker::say(const std::string& text) {
  const std::lock_guard lock(mutex_);
  if (const auto kept = kept_.find(text); kept != kept_.end()) return kept->second;
  std::vector<short> samples;
  if (!text.empty()) {
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 &samples);
  }
  auto wav = std::make_shared<const std::string>(wavOf(samples, sampleRate_));
  kept_.emplace(text, wav);
  return wav;
}

}  // namespace tombala::speech
