// Card tokens from libsodium's keyed BLAKE2b, compared in constant time.
#include "card_token.h"

#include <sodium.h>

#include <array>

#include "fail_fast.h"

namespace tombala::keys {

std::string cardToken(const Secret& secret, std::string_view setCode, std::string_view night,
                      long long card) {
  expects(card >= 1, "cardToken: cards are numbered from 1");
  expects(sodium_init() >= 0, "sodium_init failed: libsodium cannot start");
  // The night is part of the hashed text, so a card's token changes from night to night; night
  // "n", set "AB" and card 7 give "token:n:AB:7", where the card's key is taken over "AB:7" with
  // the same secret.
  const std::string message =
      "token:" + std::string(night) + ":" + std::string(setCode) + ":" + std::to_string(card);
  std::array<unsigned char, TOKEN_CHARACTERS / 2> hash{};
  const int hashed = crypto_generichash(
      hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(message.data()),
      message.size(), secret.bytes().data(), secret.bytes().size());
  expects(hashed == 0, "cardToken: crypto_generichash failed");
  // Two digits for each hash byte, and one place more for the NUL that sodium_bin2hex writes,
  // which the returned string leaves out.
  std::array<char, TOKEN_CHARACTERS + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  sodium_memzero(hash.data(), hash.size());
  return {hex.data(), TOKEN_CHARACTERS};
}

bool sameToken(std::string_view token, std::string_view given) {
  // sodium_memcmp takes one length for both sides, so unequal sizes must end here or it would read
  // past the shorter.
  if (token.size() != given.size()) return false;
  expects(sodium_init() >= 0, "sodium_init failed: libsodium cannot start");
  return sodium_memcmp(token.data(), given.data(), token.size()) == 0;
}

}  // namespace tombala::keys
