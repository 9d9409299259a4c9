// The sliding logs of the room's bounds.
#include "rate_limit.h"

#include <algorithm>
#include <iterator>

#include "fail_fast.h"

namespace tombala::web {
namespace {

constexpr Clock::duration MINUTE = std::chrono::minutes(1);

}  // namespace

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

ClaimLimits::ClaimLimits(int claimsPerCardPerMinute, int wrongKeysPerMinute)
    : perCard_(claimsPerCardPerMinute), wrongKeys_(wrongKeysPerMinute, MINUTE) {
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

}  // namespace tombala::web
