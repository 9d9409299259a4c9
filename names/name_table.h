// The names of the night's cards: a naming as the host types it ("17 Ayşe", "1-6 Mehmet",
// "17"), the table of every card's name, the players it makes and the names file of --names.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace tombala::call {

// One naming: `cards` (indices from 0, ascending, each once) get `name`, a name as checkName
// keeps it; an empty name takes the cards' names away.
struct Naming {
  std::vector<int> cards;
  std::string name;
};

// Reads "LIST NAME" or "LIST": a card list as parseCardList reads it (the cards of a file of
// `cardCount` cards; "1-6,9"), then, after one or more spaces, the name, the rest of the text
// (checkName: spaces at its ends dropped, inner runs made one). A list alone, or followed by
// spaces only, names no one: the cards' names are taken away. Spaces before the list are
// skipped. Refused: a list parseCardList refuses, and a name checkName refuses, with their
// reasons. Precondition: cardCount >= 0.
Result<Naming> parseNaming(std::string_view text, int cardCount);

// The name of each card of a file of cardCount cards, none at first.
class NameTable {
 public:
  // Precondition: cardCount >= 0.
  explicit NameTable(int cardCount);

  int cardCount() const { return static_cast<int>(names_.size()); }
  // The name of card `index` (from 0) as it was given, empty for none; and its nameKey (empty
  // for none), folded anew at each call, since only the players' grouping needs it.
  // Precondition: 0 <= index < cardCount().
  const std::string& nameOf(int index) const;
  std::string keyOf(int index) const;

  // Gives `naming`'s cards its name (or takes their names away), and returns the cards whose
  // name this changed, ascending: those that had another name or none (spelt otherwise counts
  // as another: "ayşe" on a card of "Ayşe" is a change, though the player is the same). An
  // empty answer: nothing changed. Precondition: every card of `naming` is below cardCount()
  // and its name is empty or one that checkName kept (a bug otherwise).
  std::vector<int> apply(const Naming& naming);

  // The name of every card, index by index (empty for none), taken out of the table, which
  // holds no card after.
  std::vector<std::string> takeNames() &&;

 private:
  std::vector<std::string> names_;
};

// A player of the night: the cards of one name, as nameKey folds it, or a card without a name,
// which is a player by itself.
struct Player {
  std::string name;        // as given to its lowest card; empty for a card without a name
  std::vector<int> cards;  // ascending, at least one
};

// The players holding `cards` (indices from 0, ascending, each once, below the table's count;
// a bug otherwise): one for each name among them, with every card of `cards` under that name,
// and one for each card without a name; in the order of their lowest cards, so the same table
// and cards give the same list.
std::vector<Player> playersOf(const NameTable& table, std::span<const int> cards);

// The names file of --names, its text `text` as read from `fileName` (named in the refusals):
// one naming a line in parseNaming's form, "LIST NAME", applied in their order (a card named
// twice keeps the later name); lines end with "\n", a "\r" before it is dropped, and empty
// lines or lines of spaces are skipped. Refused, as "names.txt:3: REASON" for the first line
// wrong: a line parseNaming refuses (a card not in the file of `cardCount` cards among them)
// and a list without a name. Precondition: cardCount >= 0.
Result<NameTable> parseNamesFile(std::string_view text, int cardCount, std::string_view fileName);

// The largest names file readNamesFile reads: room for 100,000 names of LONGEST_NAME
// characters of four bytes each, and their lists.
inline constexpr long long LARGEST_NAMES_FILE = 64LL << 20;

// The names file at `path` (named as given) read and parsed by parseNamesFile. Refused: a
// file that cannot be read, with the system's reason, a file larger than LARGEST_NAMES_FILE,
// and parseNamesFile's refusals.
Result<NameTable> readNamesFile(const std::string& path, int cardCount);

}  // namespace tombala::call
