// Text of the board, the cards, the large digits and the announcements.
#include "game_text.h"

#include <array>
#include <string_view>

#include "card_list.h"
#include "card_shape.h"
#include "fail_fast.h"
#include "messages.h"
#include "wording.h"

namespace tombala::call {
namespace {

using cardfile::COLUMNS;
using cardfile::HIGHEST_NUMBER;

// Each digit on a 3 x 5 grid; '#' is a lit cell.
constexpr std::array<std::array<std::string_view, DIGIT_ROWS>, 10> DIGITS = {{
    {"###", "# #", "# #", "# #", "###"},
    {" # ", "## ", " # ", " # ", "###"},
    {"###", "  #", "###", "#  ", "###"},
    {"###", "  #", "###", "  #", "###"},
    {"# #", "# #", "###", "  #", "  #"},
    {"###", "#  ", "###", "  #", "###"},
    {"###", "#  ", "###", "# #", "###"},
    {"###", "  #", "  #", "  #", "  #"},
    {"###", "# #", "###", "# #", "###"},
    {"###", "# #", "###", "  #", "###"},
}};

// A five-character field holding `number`, in brackets when `called`.
std::string field(int number, bool called) {
  std::string text = std::to_string(number);
  // A single digit is padded to two places, so both forms come out five characters wide: 7 gives "
  // 7 ", or " [ 7]" once called.
  if (text.size() < 2) text.insert(0, 1, ' ');
  return called ? " [" + text + "]" : "  " + text + " ";
}

// Takes off spaces only, and leaves an empty string when the row was all blanks.
void trimEnd(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

bool digitCell(int digit, int row, int column) {
  // The range is checked before the casts below, which would turn a negative index into a huge
  // one.
  expects(digit >= 0 && digit <= 9 && row >= 0 && row < DIGIT_ROWS && column >= 0 &&
              column < DIGIT_COLUMNS,
          "digitCell: outside the digits' grid");
  return DIGITS[static_cast<std::size_t>(digit)][static_cast<std::size_t>(row)]
               [static_cast<std::size_t>(column)] == '#';
}

std::string boardText(const Game& game) {
  std::string text;
  for (int line = 0; line <= 10; ++line) {
    std::string row;
    for (int column = 0; column < COLUMNS; ++column) {
      const int number = column * 10 + line;
      const bool exists =
          number >= 1 && number <= HIGHEST_NUMBER && cardfile::columnOf(number) == column;
      row += exists ? field(number, game.isCalled(number)) : std::string(5, ' ');
    }
    // Also removes the last space of an uncalled number, so a line's length can change with the
    // calls.
    trimEnd(row);
    text += row + "\n";
  }
  return text;
}

// `index` counts from 0 and the title from 1, so index 16 is headed Card 17. `setCode` is printed
// as given and not compared with the game's cards.
std::string cardText(const Game& game, int index, const std::string& setCode) {
  std::string text = fill(game.isInPlay(index) ? tr("Card {1} (set {2}), in play")
                                               : tr("Card {1} (set {2}), not in play"),
                          {std::to_string(index + 1), setCode}) +
                     "\n";
  for (int row = 0; row < cardfile::ROWS; ++row) {
    std::string line;
    for (int column = 0; column < COLUMNS; ++column) {
      const int number = game.cards().cell(index, row, column);
      // A cell of 0 is an empty place on the card. It still takes five spaces, so that the numbers
      // to its right stay in their columns.
      line += number == 0 ? std::string(5, ' ') : field(number, game.isCalled(number));
    }
    const int needs = game.rowNeeds(index, row);
    // The row is not trimmed as the board's are, so the remarks line up below each other whatever
    // the last cells hold.
    text += line + "   " +
            (needs == 0 ? std::string(tr("row full"))
                        : fill(tr("needs {1}"), {std::to_string(needs)})) +
            "\n";
  }
  for (const Prize& prize : game.prizes()) {
    // Winners are indices from 0, like `index`. A shared prize shows on each winner's card, and a
    // card with two prizes gets two lines, in the game's order.
    for (const int winner : prize.cards) {
      if (winner == index) {
        text +=
            fill(tr("Won {1} on call {2}"), {prizeName(prize.kind), std::to_string(prize.call)}) +
            "\n";
      }
    }
  }
  return text;
}

std::string prizeName(PrizeKind kind) {
  switch (kind) {
    case PrizeKind::FIRST_CINKO:
      return tr("First \u00e7inko");
    case PrizeKind::SECOND_CINKO:
      return tr("Second \u00e7inko");
    case PrizeKind::TOMBALA:
      return "Tombala";
  }
  return "Tombala";
}

std::string prizeLine(const Prize& prize, const std::string& setCode) {
  std::string cards;
  // The comma goes before each card but the first, so winners 2 and 24 read "Card 3, Card 25".
  for (std::size_t i = 0; i < prize.cards.size(); ++i) {
    if (i > 0) cards += ", ";
    cards += fill(tr("Card {1}"), {std::to_string(prize.cards[i] + 1)});
  }
  return fill(tr("{1}: {2} (set {3})"), {prizeName(prize.kind), cards, setCode});
}

std::string overText(const Game& game) {
  expects(game.isOver(), "overText: the game is not over");
  // Only the last prize is looked at, as Tombala ends the game. The test for an empty list comes
  // first because back() on an empty vector is undefined.
  const bool tombala = !game.prizes().empty() && game.prizes().back().kind == PrizeKind::TOMBALA;
  const std::string calls = trCounted(game.callCount(), "call", "calls");
  return fill(tombala ? tr("Tombala has fallen: the game is over after {1}.")
                      : tr("Every number is called: the game is over after {1}."),
              {calls});
}

std::string cardsText(const std::vector<int>& cards) {
  expects(!cards.empty(), "cardsText: no cards");
  return fill(cards.size() == 1 ? tr("Card {1}") : tr("Cards {1}"), {formatCardList(cards)});
}

std::string playedText(const std::vector<int>& cards, int inPlay) {
  // The verb follows the number of cards just changed and the bracket follows `inPlay`, so one
  // card can go with a plural count. Whole sentences are chosen, not "is" or "are" alone, so that
  // a translation can order its words freely.
  return fill(cards.size() == 1 ? tr("{1} is in play now ({2} in play).")
                                : tr("{1} are in play now ({2} in play)."),
              {cardsText(cards), trCounted(inPlay, "card", "cards")});
}

std::string droppedText(const std::vector<int>& cards, int inPlay) {
  return fill(cards.size() == 1 ? tr("{1} is out of play now ({2} in play).")
                                : tr("{1} are out of play now ({2} in play)."),
              {cardsText(cards), trCounted(inPlay, "card", "cards")});
}

std::string undoOrQuit() { return tr("Type undo to take the last call back, or quit."); }

}  // namespace tombala::call
