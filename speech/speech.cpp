// Synthesis through espeak-ng's synchronous API: the samples of each text are collected by a
// callback and wrapped in a WAV header.
#include "speech.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "fail_fast.h"
#include "messages.h"
#include "name_text.h"
#include "wording.h"

namespace tombala::speech {
namespace {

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

// The prize's name as the voice is to say it: the English voice reads "çinko" as "sinko", so
// the first of each çinko spells the word as it sounds; every other name is said as it is
// written.
std::string spokenPrizeName(PrizeKind prize, int ordinal) {
  if (ordinal != 1) return prizeTitle(prize, ordinal);
  switch (prize) {
    case PrizeKind::FIRST_CINKO:
      // TRANSLATORS: the first prize as the voice says it; English spells çinko "chinko" for
      // its voice. Give the name as the prize is written in the language.
      return tr("First chinko");
    case PrizeKind::SECOND_CINKO:
      // TRANSLATORS: the second prize as the voice says it; see "First chinko".
      return tr("Second chinko");
    default:
      break;
  }
  return prizeTitle(prize, ordinal);
}

// The announcement of a prize named `name` won by `cards`, each card with its player's name
// where `names` gives one (by position in `cards`); an empty `name` gives the cards' part
// alone (", card 17"), for a recording of the name to go before it.
std::string phraseNamed(const std::string& name, std::span<const int> cards,
                        std::span<const std::string> names = {}) {
  expects(!cards.empty(), "prizePhrase: a prize needs a winning card");
  if (std::any_of(names.begin(), names.end(),
                  [](const std::string& one) { return !one.empty(); })) {
    // Each card as the screens label it: "Card 17, Ayşe", "Card 8".
    const auto label = [&](std::size_t at) {
      return call::cardNameLabel(cards[at] - 1, at < names.size() ? names[at] : std::string());
    };
    std::string list = label(0);
    for (std::size_t i = 1; i < cards.size(); ++i) {
      if (i + 1 == cards.size()) {
        list = fill(tr("{1} and {2}"), {list, label(i)});
      } else {
        list += ", ";
        list += label(i);
      }
    }
    return name + ", " + list;
  }
  std::string list = std::to_string(cards.front());
  for (std::size_t i = 1; i < cards.size(); ++i) {
    const std::string card = std::to_string(cards[i]);
    if (i + 1 == cards.size()) {
      // TRANSLATORS: the last two of a list of card numbers: {1} is "6" or "1, 2", {2} the
      // last number, as "1, 2 and 3".
      list = fill(tr("{1} and {2}"), {list, card});
    } else {
      list += ", ";
      list += card;
    }
  }
  const auto count = static_cast<long long>(cards.size());
  // TRANSLATORS: a prize announced by the voice: {1} is the prize ("First çinko"), {2} the
  // winning cards' numbers ("17", "6 and 8").
  return fill(trForm(count, "{1}, card {2}", "{1}, cards {2}"), {name, list});
}

std::string phrase(PrizeKind prize, std::span<const int> cards, int ordinal, bool spoken,
                   std::span<const std::string> names) {
  return phraseNamed(spoken ? spokenPrizeName(prize, ordinal) : prizeTitle(prize, ordinal), cards,
                     names);
}

}  // namespace

std::string prizePhrase(PrizeKind prize, std::span<const int> cards, int ordinal,
                        std::span<const std::string> names) {
  return phrase(prize, cards, ordinal, false, names);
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

// `samples` followed by `more`.
void append(std::vector<short>& samples, const std::vector<short>& more) {
  samples.insert(samples.end(), more.begin(), more.end());
}

// Sets espeak-ng's voice to that of `language` at `rate` words a minute; false when the voice
// cannot be loaded.
bool setVoice(Language language, int rate) {
  // espeak-ng names its voices as --lang names the languages.
  const std::string voice(languageName(language));
  return espeak_SetVoiceByName(voice.c_str()) == EE_OK &&
         espeak_SetParameter(espeakRATE, rate, 0) == EE_OK;
}

}  // namespace

Speaker::Speaker(Voice voice) : language_(messagesLanguage()), voice_(std::move(voice)) {
  expects(voice_.rate >= MIN_VOICE_RATE && voice_.rate <= MAX_VOICE_RATE,
          "Speaker: the voice's rate lies in its range");
  expects(voice_.alsoSay != language_, "Speaker: the second language is another one");
  expects(!speakerAlive.exchange(true), "Speaker: espeak-ng allows one Speaker at a time");
  sampleRate_ = engineRate();
  std::vector<Language> languages{language_};
  if (voice_.alsoSay) languages.push_back(*voice_.alsoSay);
  for (const Language language : languages) {
    if (sampleRate_ == 0 || !setVoice(language, voice_.rate)) {
      speakerAlive = false;
      throw std::runtime_error(
          fill(tr("cannot start espeak-ng with its voice {1} (the package espeak-ng-data holds "
                  "the voices)"),
               {tombala::quoted(languageName(language))}));
    }
    voiceSet_ = language;
  }
}

Speaker::~Speaker() { speakerAlive = false; }

std::vector<short> Speaker::synthesise(const std::string& text, Language language) {
  std::vector<short> samples;
  if (text.empty()) return samples;
  if (voiceSet_ != language) {
    // Loaded once at the start, so only a broken installation fails here: then silence.
    if (!setVoice(language, voice_.rate)) return samples;
    voiceSet_ = language;
  }
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
               &samples);
  return samples;
}

std::vector<short> Speaker::played(const Sound& sound) const {
  if (sound.rate == sampleRate_ || sound.samples.empty()) return sound.samples;
  // Linear interpolation between the recording's samples, at the engine's times.
  const auto from = static_cast<double>(sound.rate);
  const auto to = static_cast<double>(sampleRate_);
  const auto count =
      static_cast<std::size_t>(static_cast<double>(sound.samples.size()) * to / from);
  std::vector<short> samples;
  samples.reserve(count);
  const std::size_t last = sound.samples.size() - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const double at = static_cast<double>(i) * from / to;
    const auto before = std::min(static_cast<std::size_t>(at), last);
    const std::size_t after = std::min(before + 1, last);
    const double share = at - static_cast<double>(before);
    samples.push_back(static_cast<short>(
        std::lround(sound.samples[before] * (1 - share) + sound.samples[after] * share)));
  }
  return samples;
}

template <typename Make>
Wav Speaker::kept(const std::string& key, Make&& make) {
  const std::lock_guard lock(mutex_);
  if (const auto found = kept_.find(key); found != kept_.end()) return found->second;
  auto wav = std::make_shared<const std::string>(wavOf(make(), sampleRate_));
  kept_.emplace(key, wav);
  return wav;
}

Wav Speaker::number(int number) {
  expects(number >= 1 && number <= 90, "Speaker::number: the number must lie in 1..90");
  const std::string digits = std::to_string(number);
  return kept("n" + digits, [&] {
    const Recordings* recorded = voice_.recordings.get();
    const auto recording =
        recorded != nullptr ? recorded->numbers.find(number) : decltype(recorded->numbers.end()){};
    std::vector<short> samples = recorded != nullptr && recording != recorded->numbers.end()
                                     ? played(recording->second)
                                     : synthesise(digits, language_);
    if (voice_.alsoSay) {
      // A short breath between the languages, as a comma.
      samples.resize(samples.size() + static_cast<std::size_t>(sampleRate_ / 5), 0);
      append(samples, synthesise(digits, *voice_.alsoSay));
    }
    return samples;
  });
}

Wav Speaker::prize(PrizeKind prize, std::span<const int> cards, int ordinal,
                   std::span<const std::string> names) {
  const std::string text = phrase(prize, cards, ordinal, true, names);
  return kept("p" + text, [&] {
    const Recordings* recorded = voice_.recordings.get();
    if (recorded != nullptr && ordinal == 1) {
      if (const auto name = recorded->prizes.find(prize); name != recorded->prizes.end()) {
        std::vector<short> samples = played(name->second);
        append(samples, synthesise(phraseNamed("", cards, names), language_));
        return samples;
      }
    }
    return synthesise(text, language_);
  });
}

Wav Speaker::gameOver() {
  return kept("g", [&] {
    const Recordings* recorded = voice_.recordings.get();
    if (recorded != nullptr && recorded->gameOver) return played(*recorded->gameOver);
    // TRANSLATORS: what the voice says when a game ends.
    return synthesise(tr("The game is over."), language_);
  });
}

Wav Speaker::say(const std::string& text) {
  return kept("t" + text, [&] { return synthesise(text, language_); });
}

}  // namespace tombala::speech
