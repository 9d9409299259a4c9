// The words of the names.
#include "name_text.h"

#include "card_list.h"
#include "fail_fast.h"
#include "messages.h"

namespace tombala::call {

// Cards are counted from 0 inside and from 1 on show: index 16 is "Card 17".
std::string cardNameLabel(int index, std::string_view name) {
  expects(index >= 0, "cardNameLabel: a negative card index");
  const std::string number = std::to_string(index + 1);
  if (name.empty()) return fill(tr("Card {1}"), {number});
  // TRANSLATORS: {1} is a card's number, {2} the name of its player.
  return fill(tr("Card {1}, {2}"), {number, name});
}

// Two questions choose the pattern: whether the naming gives a name, and whether it changed a
// card. The count and the list are those of the whole naming, not of `changed`: if only card 3 of
// 1-6 changed, the answer still speaks of cards 1-6.
std::string namingText(const Naming& naming, std::span<const int> changed) {
  expects(!naming.cards.empty(), "namingText: a naming of no cards");
  const auto count = static_cast<long long>(naming.cards.size());
  const char* pattern = nullptr;
  if (naming.name.empty()) {
    pattern = changed.empty()
                  ? trForm(count, "Card {1} has no name.", "Cards {1} have no name.")
                  : trForm(count, "Card {1} has no name now.", "Cards {1} have no name now.");
  } else {
    // TRANSLATORS: {1} is a list of cards, {2} the name of their player.
    pattern =
        changed.empty()
            ? trForm(count, "Card {1} is named {2} already.", "Cards {1} are named {2} already.")
            : trForm(count, "Card {1} is named {2} now.", "Cards {1} are named {2} now.");
  }
  return fill(pattern, {formatCardList(naming.cards), naming.name});
}

std::string csvCell(std::string_view text) {
  std::string cell;
  // Done before the quoting, so that the "'" ends up inside the quotes as the cell's first
  // character: =1,2 becomes "'=1,2".
  if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos) {
    cell += '\'';
  }
  cell += text;
  // A cell with none of these characters goes out as it is, without quotes.
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace tombala::call
