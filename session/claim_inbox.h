// The claims from the room's phones on their way to the game: the server's thread hands each
// in, and the session's wait for the host's line ends to take them.
#pragma once

#include <mutex>
#include <vector>

#include "server.h"
#include "wakeup.h"

namespace tombala::call {

// A claim as the server handed it in, with the answer it waits for.
struct PendingClaim {
  web::ClaimRequest request;
  web::ClaimAnswer answer;
};

// A queue guarded by a mutex, and a wake-up notified at each claim handed in.
class ClaimInbox {
 public:
  // Safe from any thread; never waits for the game.
  void push(const web::ClaimRequest& request, web::ClaimAnswer answer);
  // Every claim handed in so far, in the order they came, and none left; clears the wake-up,
  // so that the wait ends again only on a claim handed in after this.
  std::vector<PendingClaim> take();
  // Readable while a claim waits (for Wait::wakeFd).
  int fd() const { return wakeup_.fd(); }

 private:
  std::mutex mutex_;
  std::vector<PendingClaim> claims_;  // under mutex_
  Wakeup wakeup_;
};

}  // namespace tombala::call
