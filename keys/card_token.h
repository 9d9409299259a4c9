// A phone's token for its card: what the room gives the phone that has shown the card's right
// key, so that the phone is known again by what it keeps, never by its address.
#pragma once

#include <string>
#include <string_view>

#include "card_key.h"

namespace tombala::keys {

inline constexpr std::size_t TOKEN_CHARACTERS = 64;

// The token of card `card` (its number in the file, from 1) of the card file of set `setCode`
// for the night named `night` (the game log's name, kept when the night is resumed): 32 bytes
// of crypto_generichash (BLAKE2b) keyed with the secret over "token:<night>:<setCode>:<card>",
// as TOKEN_CHARACTERS lower-case hexadecimal digits. The same secret, night, set and card give
// the same token; any other gives an unrelated one, and no token tells a key. It is a
// password: never logged or shown. Precondition: card >= 1.
std::string cardToken(const Secret& secret, std::string_view setCode, std::string_view night,
                      long long card);

// Whether `given` is `token`, in a time that does not depend on where they differ
// (sodium_memcmp); false, at once, when their lengths differ.
bool sameToken(std::string_view token, std::string_view given);

}  // namespace tombala::keys
