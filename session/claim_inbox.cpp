// The claims' queue between the server's thread and the session.
#include "claim_inbox.h"

#include <utility>

namespace tombala::call {

void ClaimInbox::push(const web::ClaimRequest& request, web::ClaimAnswer answer) {
  {
    const std::lock_guard lock(mutex_);
    claims_.push_back({request, std::move(answer)});
  }
  wakeup_.notify();
}

std::vector<PendingClaim> ClaimInbox::take() {
  // Drained first: a claim pushed after the queue is taken notifies again.
  wakeup_.drain();
  const std::lock_guard lock(mutex_);
  return std::exchange(claims_, {});
}

}  // namespace tombala::call
