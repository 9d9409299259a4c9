// Card keys from libsodium's keyed BLAKE2b, and their Crockford base32 form.
#include "card_key.h"

#include <sodium.h>

#include <cctype>
#include <cstdint>

#include "fail_fast.h"

namespace tombala::keys {
namespace {

// libsodium is set up once, before its first use; a system where it cannot start is one the
// programs cannot keep their promise on.
void startSodium() {
  // The static local runs sodium_init at the first call and keeps the outcome, so later calls only
  // test the flag. sodium_init gives 0 on success and 1 when already set up, hence >= 0.
  static const bool started = sodium_init() >= 0;
  expects(started, "sodium_init failed: libsodium cannot start");
}

// The value of a key's character as a player may type it, or -1.
int characterValue(char typed) {
  // The cast matters: toupper on a negative char, such as a byte above 127, is undefined.
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
  if (c == 'I' || c == 'L') c = '1';
  if (c == 'O') c = '0';
  const std::size_t at = KEY_ALPHABET.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

Secret Secret::make() {
  startSodium();
  Bytes bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  Secret secret(bytes);
  // The destructor of `secret` wipes only its own array, so this plain local copy has to be wiped
  // by hand.
  sodium_memzero(bytes.data(), bytes.size());
  return secret;
}

Secret::~Secret() { sodium_memzero(bytes_.data(), bytes_.size()); }

std::string CardKey::shown() const {
  const std::string plain = text();
  return plain.substr(0, KEY_CHARACTERS / 2) + "-" + plain.substr(KEY_CHARACTERS / 2);
}

CardKey cardKey(const Secret& secret, std::string_view setCode, long long card) {
  expects(card >= 1, "cardKey: cards are numbered from 1");
  startSodium();
  // The colon keeps set code and number apart: set "A1" with card 2 gives "A1:2", set "A" with
  // card 12 gives "A:12".
  const std::string message = std::string(setCode) + ":" + std::to_string(card);
  std::array<unsigned char, crypto_generichash_BYTES_MIN> hash{};
  const int hashed = crypto_generichash(
      hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(message.data()),
      message.size(), secret.bytes().data(), secret.bytes().size());
  expects(hashed == 0, "cardKey: crypto_generichash failed");
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 5; ++i) bits = (bits << 8) | hash[i];
  CardKey key;
  for (std::size_t i = 0; i < KEY_CHARACTERS; ++i) {
    // The shift runs from 35 down to 0, so the top five bits come first. A hash starting with byte
    // 0x98 (10011000) gives 10011, which is 19, the letter K.
    const auto value = static_cast<std::size_t>((bits >> (5 * (KEY_CHARACTERS - 1 - i))) & 31U);
    key.characters_[i] = KEY_ALPHABET[value];
  }
  sodium_memzero(hash.data(), hash.size());
  return key;
}

std::optional<CardKey> parseKey(std::string_view text) {
  const std::size_t half = KEY_CHARACTERS / 2;
  if (text.size() == KEY_CHARACTERS + 1 && text[half] == '-') {
    // The joined text has eight characters, so the call below cannot come back here. A second dash
    // is refused there, as no character of the alphabet.
    const std::string joined =
        std::string(text.substr(0, half)) + std::string(text.substr(half + 1));
    return parseKey(joined);
  }
  if (text.size() != KEY_CHARACTERS) return std::nullopt;
  CardKey key;
  for (std::size_t i = 0; i < KEY_CHARACTERS; ++i) {
    const int value = characterValue(text[i]);
    if (value < 0) return std::nullopt;
    // Stores the alphabet's character, not the typed one, so "o" is kept as "0" and sameKey can
    // compare plain bytes.
    key.characters_[i] = KEY_ALPHABET[static_cast<std::size_t>(value)];
  }
  return key;
}

bool sameKey(const CardKey& a, const CardKey& b) {
  startSodium();
  return sodium_memcmp(a.characters_.data(), b.characters_.data(), KEY_CHARACTERS) == 0;
}

}  // namespace tombala::keys
