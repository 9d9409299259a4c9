// Card tokens: keyed BLAKE2b of the night, the set and the card, and their comparison.
#include "card_token.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace tombala::keys {
namespace {

// Holds cardToken to digests computed apart, then sameToken to one token and its near misses. The
// first test changes the night, the card and the secret one at a time and expects another token
// for each; the second makes its own token and spoils it in single places. Neither touches a file.
constexpr std::string_view NIGHT = "0123456789abcdef0123456789abcdef";

TEST(CardTokenTest, TokensAreKeyedBlake2bOfTheNightTheSetAndTheCard) {
  // Computed apart, with Python's hashlib.blake2b(b"token:<night>:5382CB:3",
  // key=bytes(range(32)), digest_size=32).hexdigest().
  Secret::Bytes bytes{};
  std::iota(bytes.begin(), bytes.end(), 0);
  const Secret secret(bytes);
  const struct {
    std::string_view night;
    long long card;
    const char* token;
  } cases[] = {
      {NIGHT, 3, "249e77ad531ce305cd9140b0b7868f205f244e1731c39885e119b53247736f1e"},
      {NIGHT, 4, "c584bb5c95d7e0bba3cedf91ef75cf487c3e0d312bd28db2a42aea23a1d40538"},
      {"another night", 3, "d9472cfd49804afb0bc926a0e07bd7ea588021f65f78da9f424fa40beab3ae0f"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.night) + ", card " + std::to_string(test.card));
    EXPECT_EQ(cardToken(secret, "5382CB", test.night, test.card), test.token);
  }
  // Same set, night and card as the first case, so only the secret's bytes can make this token
  // differ.
  EXPECT_NE(cardToken(Secret(Secret::Bytes{}), "5382CB", NIGHT, 3), cases[0].token);
}

TEST(CardTokenTest, OnlyTheSameTokenIsTheSame) {
  const std::string token = cardToken(Secret(Secret::Bytes{1}), "5382CB", NIGHT, 3);
  std::string last = token;
  // Puts in '0' or '1', whichever the digit is not, so the altered copy differs whatever the
  // digest happens to be.
  last.back() = last.back() == '0' ? '1' : '0';
  std::string first = token;
  first.front() = first.front() == '0' ? '1' : '0';
  const struct {
    const char* name;
    std::string given;
    bool same;
  } cases[] = {
      {"itself", token, true},
      {"its last digit changed", last, false},
      {"its first digit changed", first, false},
      {"cut short", token.substr(0, 63), false},
      {"one digit more", token + "0", false},
      {"empty", "", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(sameToken(token, test.given), test.same);
  }
}

}  // namespace
}  // namespace tombala::keys
