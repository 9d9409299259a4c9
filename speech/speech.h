// Spoken numbers and prize announcements for the room: text synthesised by espeak-ng into WAV
// bytes, each text once and then kept, in Turkish or English.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "language.h"
#include "prize_kind.h"

namespace tombala::speech {

// The words that announce `prize`, the `ordinal`-th of its kind (2 for "Second Tombala"), in
// the language set up (messages.h), with its name as written (prizeTitle) and `cards` the
// winning cards as printed (1 the first card of the file), for example "Birinci çinko, kart
// 17", "Corners, card 12" or "Tombala, cards 6 and 8"; espeak-ng reads the digits as words of
// the language. Preconditions (failFast otherwise): `prize` is a kind, `ordinal` >= 1 and
// `cards` is not empty.
std::string prizePhrase(PrizeKind prize, std::span<const int> cards, int ordinal = 1);

// WAV bytes: RIFF, 16-bit little-endian mono PCM at espeak-ng's rate.
using Wav = std::shared_ptr<const std::string>;

// espeak-ng with the voice of the language set up when it is made (messagesLanguage(): "tr" or
// "en"), so that it says the catalogue's words in their own language. Every text is
// synthesised on its first request and kept for the Speaker's life, so a text costs its synthesis
// once. Safe to call from several threads: requests are served one at a time. espeak-ng keeps one
// global state, so at most one Speaker lives at a time in a process (a second one is a bug:
// failFast).
class Speaker {
 public:
  // Starts espeak-ng with the voices of espeak-ng-data; throws std::runtime_error naming the
  // voice, in the language set up, when espeak-ng or its voice cannot be loaded.
  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  Language language() const { return language_; }
  // `number` spoken. Precondition: 1 <= number <= 90 (failFast otherwise).
  Wav number(int number);
  // prizePhrase(prize, cards, ordinal) spoken (in English "çinko" spelt as the Turkish word
  // is said); its preconditions.
  Wav prize(PrizeKind prize, std::span<const int> cards, int ordinal = 1);
  // Any UTF-8 text spoken; an empty text gives a WAV without samples.
  Wav say(const std::string& text);

 private:
  Language language_;
  int sampleRate_ = 0;
  std::mutex mutex_;
  std::map<std::string, Wav, std::less<>> kept_;
};

}  // namespace tombala::speech
