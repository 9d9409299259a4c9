// The sliding logs of the room's bounds, and a request's client from its addresses.
#include "rate_limit.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "address.h"
#include "fail_fast.h"

namespace tombala::web {
namespace {

constexpr Clock::duration MINUTE = std::chrono::minutes(1);

// `address` (numeric, a zone "%eth0" ignored) as clientOf counts it, or nothing when it is
// no address.
std::optional<std::string> clientAddress(std::string_view address) {
  const std::string text(address.substr(0, address.find('%')));
  std::array<unsigned char, sizeof(in6_addr)> bytes{};
  std::array<char, INET6_ADDRSTRLEN> shown{};
  if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) return text;
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return std::nullopt;
  constexpr std::array<unsigned char, 12> MAPPED = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::equal(MAPPED.begin(), MAPPED.end(), bytes.begin())) {
    inet_ntop(AF_INET, &bytes[MAPPED.size()], shown.data(), shown.size());
    return std::string(shown.data());
  }
  std::fill(bytes.begin() + 8, bytes.end(), 0);  // its /64
  inet_ntop(AF_INET6, bytes.data(), shown.data(), shown.size());
  return std::string(shown.data()) + "/64";
}

}  // namespace

std::string clientOf(std::string_view peer, std::string_view realIp) {
  if (!realIp.empty() && isLoopbackAddress(peer.substr(0, peer.find('%')))) {
    if (auto client = clientAddress(realIp)) return *std::move(client);
  }
  auto client = clientAddress(peer);
  return client ? *std::move(client) : std::string(peer);
}

SlidingLimit::SlidingLimit(int most, Clock::duration window) : most_(most), window_(window) {
  expects(most >= 0, "a rate limit below zero");
}

bool SlidingLimit::allows(Clock::time_point now) const {
  const auto recent = std::count_if(taken_.begin(), taken_.end(),
                                    [&](Clock::time_point when) { return now - when < window_; });
  return recent < most_;
}

void SlidingLimit::take(Clock::time_point now) {
  expects(allows(now), "an event taken beyond its rate limit");
  while (!taken_.empty() && now - taken_.front() >= window_) taken_.pop_front();
  taken_.push_back(now);
}

bool SlidingLimit::idle(Clock::time_point now) const {
  return taken_.empty() || now - taken_.back() >= window_;
}

ClaimLimits::ClaimLimits(int claimsPerCardPerMinute, int wrongKeysPerMinute,
                         int wrongKeysPerClientPerMinute)
    : perCard_(claimsPerCardPerMinute),
      wrongKeys_(wrongKeysPerMinute, MINUTE),
      perClient_(wrongKeysPerClientPerMinute),
      crowd_(wrongKeysPerClientPerMinute, MINUTE) {
  expects(claimsPerCardPerMinute >= 0, "a rate limit below zero");
}

bool ClaimLimits::claimAllowed(long long card, Clock::time_point now) const {
  const auto found = cards_.find(card);
  return found == cards_.end() ? perCard_ > 0 : found->second.allows(now);
}

void ClaimLimits::takeClaim(long long card, Clock::time_point now) {
  // The cards that claimed nothing for a minute are forgotten.
  std::erase_if(cards_, [&](const auto& entry) { return entry.second.idle(now); });
  cards_.try_emplace(card, perCard_, MINUTE).first->second.take(now);
}

bool ClaimLimits::wrongKeyAllowed(Clock::time_point now) const { return wrongKeys_.allows(now); }

void ClaimLimits::takeWrongKey(Clock::time_point now) { wrongKeys_.take(now); }

const SlidingLimit* ClaimLimits::clientLimit(const std::string& client,
                                             Clock::time_point now) const {
  if (const auto found = clients_.find(client); found != clients_.end()) return &found->second;
  // A new client gets its own count where the map has room, or will have once swept.
  const bool room = clients_.size() < MOST_CLIENTS ||
                    std::any_of(clients_.begin(), clients_.end(),
                                [&](const auto& entry) { return entry.second.idle(now); });
  return room ? nullptr : &crowd_;
}

bool ClaimLimits::clientAllowed(const std::string& client, Clock::time_point now) const {
  const SlidingLimit* limit = clientLimit(client, now);
  return limit == nullptr ? perClient_ > 0 : limit->allows(now);
}

void ClaimLimits::takeClientWrongKey(const std::string& client, Clock::time_point now) {
  expects(clientAllowed(client, now), "a wrong key taken beyond its client's rate limit");
  if (const auto found = clients_.find(client); found != clients_.end()) {
    found->second.take(now);
    return;
  }
  // The idle clients are forgotten when the map is full, and otherwise at most once a minute,
  // so that a flood of new clients does not sweep the whole map at each of them.
  if (clients_.size() >= MOST_CLIENTS || now - swept_ >= MINUTE) {
    std::erase_if(clients_, [&](const auto& entry) { return entry.second.idle(now); });
    swept_ = now;
  }
  if (clients_.size() >= MOST_CLIENTS) {
    crowd_.take(now);
    return;
  }
  clients_.try_emplace(client, perClient_, MINUTE).first->second.take(now);
}

bool ClaimLimits::keyAllowed(const std::string& client, Clock::time_point now) const {
  return wrongKeyAllowed(now) && clientAllowed(client, now);
}

void ClaimLimits::takeWrongKeyOf(const std::string& client, Clock::time_point now) {
  takeWrongKey(now);
  takeClientWrongKey(client, now);
}

}  // namespace tombala::web
