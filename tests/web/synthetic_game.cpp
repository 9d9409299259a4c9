// The seeded game, built from the reference data alone.
#include "synthetic_game.h"

#include <sstream>

#include "call/call_test_data.h"
#include "test_files.h"

namespace tombala::testing {

// Counts events from the start and stops at the first CALL numbered above `calls`. PRIZE events
// never stop the scan, so the prizes of the last counted call are included. With `calls` 0 the
// result is 1, the play alone; from the last call on it is events.size().
std::size_t SyntheticGame::eventsThroughCall(int calls) const {
  std::size_t count = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto& event = events[i];
    if (event.type == web::EventType::CALL && event.call > calls) break;
    count = i + 1;
  }
  return count;
}

SyntheticGame syntheticGame(const std::string& cardFile) {
  SyntheticGame game;
  std::istringstream text(readFile(dataFile(cardFile)));
  cardfile::CardReader reader(text, cardFile);
  for (cardfile::Card card{}; reader.next(card);) game.cards.push_back(card);
  game.setCode = cardfile::setCode(reader.hash());

  web::GameEvent play{web::EventType::PLAY, 0, 0, web::PrizeKind::FIRST_CINKO, {}};
  // Card numbers start at 1, so card 1 is game.cards[0].
  for (int card = 1; card <= static_cast<int>(game.cards.size()); ++card) {
    play.cards.push_back(card);
  }
  game.events.push_back(play);
  const std::vector<int> order = referenceCallOrders().at(7);
  const std::vector<ReferencePrize> prizes = referencePrizesOfSeed7();
  // Calls count from 1 while `order` counts from 0: call 1 takes order[0].
  for (int call = 1; call <= static_cast<int>(order.size()); ++call) {
    game.events.push_back({web::EventType::CALL,
                           call,
                           order[static_cast<std::size_t>(call - 1)],
                           web::PrizeKind::FIRST_CINKO,
                           {}});
    // The prizes go in before the next call is added, which eventsThroughCall relies on. Prizes of
    // one call keep the order of the reference list.
    for (const ReferencePrize& prize : prizes) {
      if (prize.cardFile != cardFile || prize.call != call) continue;
      // A prize text that matches neither çinko name becomes TOMBALA.
      const web::PrizeKind kind = prize.prize == "first çinko"    ? web::PrizeKind::FIRST_CINKO
                                  : prize.prize == "second çinko" ? web::PrizeKind::SECOND_CINKO
                                                                  : web::PrizeKind::TOMBALA;
      // In the default list each kind stands once, at the place its value gives.
      game.events.push_back(
          {web::EventType::PRIZE, call, 0, kind, prize.cards, static_cast<int>(kind)});
    }
  }
  return game;
}

}  // namespace tombala::testing
