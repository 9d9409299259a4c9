// Spoken numbers and prize announcements for the room: text synthesised by espeak-ng into WAV
// bytes, each text once and then kept, in Turkish or English.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "language.h"
#include "prize_kind.h"
#include "recordings.h"

namespace tombala::speech {

// The words that announce `prize`, the `ordinal`-th of its kind (2 for "Second Tombala"), in
// the language set up (messages.h), with its name as written (prizeTitle) and `cards` the
// winning cards as printed (1 the first card of the file), for example "Birinci çinko, kart
// 17", "Corners, card 12" or "Tombala, cards 6 and 8"; espeak-ng reads the digits as words of
// the language. Where `names` (by position in `cards`, empty for none) gives a card a name,
// each card is said as the screens label it (cardNameLabel): "Tombala, Card 6, Ayşe and Card
// 8". Preconditions (failFast otherwise): `prize` is a kind, `ordinal` >= 1 and `cards` is not
// empty.
std::string prizePhrase(PrizeKind prize, std::span<const int> cards, int ordinal = 1,
                        std::span<const std::string> names = {});

// WAV bytes: RIFF, 16-bit little-endian mono PCM at espeak-ng's rate.
using Wav = std::shared_ptr<const std::string>;

// The pace of espeak-ng's voice in words a minute: the range it speaks well, and its own
// default.
inline constexpr int MIN_VOICE_RATE = 80;
inline constexpr int MAX_VOICE_RATE = 450;
inline constexpr int DEFAULT_VOICE_RATE = 175;

// How the room's voice speaks beside its language.
struct Voice {
  int rate = DEFAULT_VOICE_RATE;  // MIN_VOICE_RATE to MAX_VOICE_RATE (failFast otherwise)
  // Each number said a second time, after a short pause, by the voice of this language
  // ("yirmi üç, twenty-three"); nothing: once. Not the language set up (failFast).
  std::optional<Language> alsoSay;
  // The host's recordings, played in place of espeak-ng where they have the number or the
  // prize (its first of a kind); espeak-ng says the rest (the cards of a prize, a number
  // without a file, the second language). Null: espeak-ng alone.
  std::shared_ptr<const Recordings> recordings;
};

// espeak-ng with the voice of the language set up when it is made (messagesLanguage(): "tr" or
// "en"), so that it says the catalogue's words in their own language. Every text is
// synthesised on its first request and kept for the Speaker's life, so a text costs its synthesis
// once. Safe to call from several threads: requests are served one at a time. espeak-ng keeps one
// global state, so at most one Speaker lives at a time in a process (a second one is a bug:
// failFast).
class Speaker {
 public:
  // Starts espeak-ng with the voices of espeak-ng-data (that of voice.alsoSay too) at
  // voice.rate; throws std::runtime_error naming the voice, in the language set up, when
  // espeak-ng or a voice cannot be loaded. Every sound it gives is at espeak-ng's rate, the
  // recordings resampled to it.
  explicit Speaker(Voice voice = {});
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  Language language() const { return language_; }
  // `number` spoken: its recording or espeak-ng, then in voice.alsoSay's language when set.
  // Precondition: 1 <= number <= 90 (failFast otherwise).
  Wav number(int number);
  // prizePhrase(prize, cards, ordinal, names) spoken (in English "çinko" spelt as the Turkish word
  // is said), the prize's name from its recording when there is one and `ordinal` is 1; its
  // preconditions.
  Wav prize(PrizeKind prize, std::span<const int> cards, int ordinal = 1,
            std::span<const std::string> names = {});
  // The game's end: its recording (game-over.wav), or espeak-ng saying "The game is over".
  Wav gameOver();
  // Any UTF-8 text spoken by espeak-ng; an empty text gives a WAV without samples.
  Wav say(const std::string& text);

 private:
  // `text`'s samples in `language`'s voice, under mutex_.
  std::vector<short> synthesise(const std::string& text, Language language);
  // `sound` at the engine's rate.
  std::vector<short> played(const Sound& sound) const;
  // The WAV kept under `key`, made by `make` (under mutex_) on the first request.
  template <typename Make>
  Wav kept(const std::string& key, Make&& make);

  Language language_;
  Voice voice_;
  int sampleRate_ = 0;
  std::optional<Language> voiceSet_;  // the voice espeak-ng speaks with now
  std::mutex mutex_;
  std::map<std::string, Wav, std::less<>> kept_;
};

}  // namespace tombala::speech
