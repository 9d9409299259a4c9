// How a game's prize money falls to its winning cards: the pot, each place's value split
// among the cards that share it to the kuruş, and the money of the places nobody won.
#pragma once

#include <span>
#include <vector>

#include "amount.h"
#include "game.h"
#include "priced_prizes.h"

namespace tombala::call {

// One card's money from one place of a game's list.
struct Winning {
  int place = 0;     // 1 the first of the list
  int card = 0;      // by index in the file (0 first)
  Kurus amount = 0;  // 0 for a place without money
  bool operator==(const Winning&) const = default;
};

// A game's money. Its pot is given out as won + notGiven + leftToHost(), to the kuruş.
struct GameMoney {
  Kurus pot = 0;                      // the price times the cards in play at the first call
  Kurus worth = 0;                    // what every place of the list is worth, won or not
  std::vector<Winning> winnings{};    // every card of every place won, by place, then by card
  Kurus won = 0;                      // the sum of `winnings`
  std::vector<int> notGivenPlaces{};  // the places nobody won, ascending (with money or not)
  Kurus notGiven = 0;                 // what those places are worth
  // What the host keeps of the pot: the part no share gave out and the kuruş that rounding
  // shares down left; below 0 where fixed amounts pass the pot (the host adds the rest).
  Kurus leftToHost() const { return pot - worth; }
  bool operator==(const GameMoney&) const = default;
};

// The money of a game played for `list` at `price` a card (0 to MAX_AMOUNT) with
// `cardsAtFirstCall` cards in play at its first call (0 for a game ended before one; a card
// put in play later adds nothing to the pot), in which `prizes` fell (as Game::prizes or the
// log gives them: entries of one place are one prize, won by all their cards). A place is
// worth its fixed amount or its share of the pot rounded down to the kuruş (placeValue); a
// place won by several cards is split equally, the kuruş that do not divide going one each
// to its cards in the order of their numbers; a place nobody won (the game abandoned, or
// ended before it) is not given. Preconditions (bugs otherwise): the list holds one money
// entry a prize, cardsAtFirstCall >= 0, and every prize names a place of the list and at
// least one card, its cards ascending and each once.
GameMoney splitGame(const PricedPrizes& list, Kurus price, int cardsAtFirstCall,
                    std::span<const Prize> prizes);

}  // namespace tombala::call
