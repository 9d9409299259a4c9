// A card's key: what only the holder of a printed card knows, so that a claim made for the card
// can be told from a guess. Derived from a card file's random secret, never from its cards.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tombala::keys {

inline constexpr std::size_t SECRET_BYTES = 32;
inline constexpr std::size_t KEY_CHARACTERS = 8;
// Crockford's base32: the digits and the letters but I, L, O and U.
inline constexpr std::string_view KEY_ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// The secret of one card file: 32 random bytes, made once when its keys are first printed and
// kept in its secret file (secret_file.h). Every key of the file is derived from it, so that
// nothing in the card file (not even the clock that seeded it) tells a key. Wiped when it goes.
class Secret {
 public:
  using Bytes = std::array<unsigned char, SECRET_BYTES>;

  // 32 bytes from the system's random source (randombytes_buf).
  static Secret make();
  explicit Secret(const Bytes& bytes) : bytes_(bytes) {}
  Secret(const Secret&) = default;
  Secret& operator=(const Secret&) = default;
  ~Secret();

  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_{};
};

// A card's key in its one canonical form: KEY_CHARACTERS characters of KEY_ALPHABET, upper case,
// without the dash. Made only by cardKey and parseKey, so it always holds that form.
class CardKey {
 public:
  // "K7Q2M9XD", as a URL carries it.
  std::string text() const { return {characters_.begin(), characters_.end()}; }
  // "K7Q2-M9XD", as the sheet prints it and the terminal shows it.
  std::string shown() const;

 private:
  friend CardKey cardKey(const Secret& secret, std::string_view setCode, long long card);
  friend std::optional<CardKey> parseKey(std::string_view text);
  friend bool sameKey(const CardKey& a, const CardKey& b);
  std::array<char, KEY_CHARACTERS> characters_{};
};

// The key of card `card` (its number in the file, from 1, as printed) of the card file whose set
// code is `setCode`: the first 40 bits of crypto_generichash (BLAKE2b) keyed with the secret over
// "<setCode>:<card>", written most significant bit first, five bits a character. The same
// secret, set code and card always give the same key; another secret gives unrelated keys.
// Precondition: card >= 1.
CardKey cardKey(const Secret& secret, std::string_view setCode, long long card);

// The key that `text` spells, as a player types it: any case, with or without one dash after
// the fourth character ("k7q2-m9xd", "K7Q2M9XD"), and I, L read as 1 and O as 0, as Crockford's
// base32 reads them. Nothing else: no blanks, no other dash, no U, exactly eight characters;
// anything else gives nothing.
std::optional<CardKey> parseKey(std::string_view text);

// Whether two keys are the same, in a time that does not depend on where they differ
// (sodium_memcmp), so that a guesser learns nothing from how long the answer takes.
bool sameKey(const CardKey& a, const CardKey& b);

}  // namespace tombala::keys
