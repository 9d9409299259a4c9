// The namings read, the table of names kept and the players found in it.
#include "name_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "card_list.h"
#include "fail_fast.h"
#include "messages.h"
#include "player_name.h"
#include "wording.h"

namespace tombala::call {

Result<Naming> parseNaming(std::string_view text, int cardCount) {
  // For a text of spaces alone the search gives npos, which the min turns into the text's size,
  // since remove_prefix may not go past the end. The list is then empty and parseCardList judges
  // it.
  const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
  text.remove_prefix(start);
  // Without a space the whole text is the list and `rest` is empty, as in "17".
  const std::size_t space = std::min(text.find(' '), text.size());
  auto cards = parseCardList(text.substr(0, space), cardCount);
  if (!cards) return Failure{cards.error()};
  const std::string_view rest = text.substr(space);
  // Decided before checkName, which refuses an empty name: here a list alone is a valid naming
  // that takes names away.
  if (rest.find_first_not_of(' ') == std::string_view::npos) return Naming{std::move(*cards), {}};
  auto name = checkName(rest);
  if (!name) return Failure{name.error()};
  return Naming{std::move(*cards), std::move(*name)};
}

NameTable::NameTable(int cardCount) {
  expects(cardCount >= 0, "NameTable: a negative count of cards");
  names_.resize(static_cast<std::size_t>(cardCount));
}

const std::string& NameTable::nameOf(int index) const {
  if (index < 0 || index >= cardCount()) failIndex("name table", index, cardCount());
  return names_[static_cast<std::size_t>(index)];
}

std::string NameTable::keyOf(int index) const {
  const std::string& name = nameOf(index);
  return name.empty() ? std::string() : nameKey(name);
}

std::vector<int> NameTable::apply(const Naming& naming) {
  std::vector<int> changed;
  for (const int card : naming.cards) {
    if (card < 0 || card >= cardCount()) failIndex("name table", card, cardCount());
    const auto at = static_cast<std::size_t>(card);
    // Compares the spelling, not the nameKey, so a new spelling of the same player's name is
    // stored and reported.
    if (names_[at] == naming.name) continue;
    names_[at] = naming.name;
    changed.push_back(card);
  }
  return changed;
}

std::vector<std::string> NameTable::takeNames() && {
  std::vector<std::string> names = std::move(names_);
  // A moved-from vector is only sure to be valid, not empty; clearing it makes cardCount() 0.
  names_.clear();
  return names;
}

// Each named card goes from its spelling to its key, and from the key to an index into `players`.
// The maps hold views: `keyOfName` looks into the table's strings, which stay unchanged during the
// call, and `byKey` into the keys stored in `keyOfName`, whose elements stay in place when an
// unordered_map grows.
std::vector<Player> playersOf(const NameTable& table, std::span<const int> cards) {
  std::vector<Player> players;
  // The player of each key, and the key of each name as spelt, so that the cards of one
  // spelling (a strip's six) are folded once.
  std::unordered_map<std::string_view, std::size_t> byKey;  // views of keyOfName's folded keys
  std::unordered_map<std::string_view, std::string> keyOfName;
  int previous = -1;
  for (const int card : cards) {
    // Starting from -1, this refuses a negative first card as well as a repeated one.
    expects(card > previous, "playersOf: cards not ascending");
    previous = card;
    const std::string& name = table.nameOf(card);
    if (name.empty()) {
      // Kept out of both maps, so two cards without a name never become one player.
      players.push_back(Player{{}, {card}});
      continue;
    }
    auto spelt = keyOfName.find(name);
    if (spelt == keyOfName.end()) spelt = keyOfName.emplace(name, nameKey(name)).first;
    // players.size() is the index the new player will have if the key is new. With "Ayşe", no name
    // and "ayşe" on cards 0, 1 and 2, card 2 finds index 0, which gives the players {0, 2} and
    // {1}.
    const auto [found, added] = byKey.try_emplace(spelt->second, players.size());
    if (added) {
      players.push_back(Player{table.nameOf(card), {card}});
    } else {
      players[found->second].cards.push_back(card);
    }
  }
  return players;
}

Result<NameTable> parseNamesFile(std::string_view text, int cardCount, std::string_view fileName) {
  NameTable table(cardCount);
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without "\n" takes all that is left, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank lines are skipped, so that the number in a refusal is the line's place
    // in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    auto naming = parseNaming(line, cardCount);
    if (!naming || naming->name.empty()) {
      const std::string where = std::string(fileName) + ":" + std::to_string(number) + ": ";
      return Failure{where + (naming ? std::string(tr("the card list is not followed by a name"))
                                     : naming.error())};
    }
    (void)table.apply(*naming);
  }
  return table;
}

Result<NameTable> readNamesFile(const std::string& path, int cardCount) {
  std::string text;
  // Room for the whole file at once where its size is known (a pipe's is not); asked before
  // the file is opened, so that errno is the opening's when that fails.
  std::error_code unknown;
  const std::uintmax_t size = std::filesystem::file_size(path, unknown);
  if (!unknown) {
    text.reserve(static_cast<std::size_t>(
        std::min<std::uintmax_t>(size, static_cast<std::uintmax_t>(LARGEST_NAMES_FILE) + 1)));
  }
  std::ifstream in(path, std::ios::binary);
  std::array<char, 1 << 16> buffer{};
  // The size may reach the limit and still be read on: only a further read tells a file of exactly
  // the limit from a larger one. Reading stops at most one buffer past it.
  while (in && text.size() <= static_cast<std::size_t>(LARGEST_NAMES_FILE)) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // The last, short read sets the fail bit together with eof, so eof marks a normal end. A failed
  // open sets fail without eof: the loop is passed over and the refusal is made here.
  if (!in && !in.eof()) {
    return Failure{fill(tr("cannot read {1}: "), {tombala::quoted(path)}) + systemReason(errno)};
  }
  if (text.size() > static_cast<std::size_t>(LARGEST_NAMES_FILE)) {
    return Failure{
        fill(tr("{1} is larger than 64 MiB: not a names file"), {tombala::quoted(path)})};
  }
  return parseNamesFile(text, cardCount, path);
}

}  // namespace tombala::call
