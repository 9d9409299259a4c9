// Reading the programme of a night's games, line by line.
#include "programme.h"

#include <cstddef>
#include <string>
#include <utility>

#include "fail_fast.h"
#include "messages.h"

namespace tombala::call {
namespace {

std::string_view withoutBlanks(std::string_view text) {
  // Tabs count as blanks here, while the trimming of single prizes takes off spaces only.
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

Result<Programme> parseProgramme(std::string_view text, bool priceSet) {
  Programme programme;
  int number = 0;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from);
    std::string_view line = text.substr(from, end == std::string_view::npos ? end : end - from);
    // Stepping past the newline ends the loop after a final one, so it adds no empty line.
    from = end == std::string_view::npos ? text.size() : end + 1;
    // Counted before blank and comment lines are skipped, so that a refusal names the line as an
    // editor numbers it.
    ++number;
    // Must come before the blanks are trimmed: a carriage return is not among them and would
    // shield the spaces before it.
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = withoutBlanks(line);
    if (line.empty() || line.starts_with('#')) continue;
    // One refused line refuses the whole programme.
    Result<PricedPrizes> prizes = parsePricedPrizes(line, priceSet);
    if (!prizes) {
      // TRANSLATORS: {1} is a line's number in the programme of games, {2} why it is refused.
      return Failure{fill(tr("line {1}: {2}"), {std::to_string(number), prizes.error()})};
    }
    // `number` is the line in the text, not the game's number, which is its position in the
    // vector.
    programme.push_back({number, std::move(*prizes)});
  }
  if (programme.empty()) {
    return Failure{tr("the programme lists no game: write one list of prizes a line")};
  }
  return programme;
}

ProgrammeGame programmeGame(const Programme& programme, int gameNumber) {
  expects(!programme.empty(), "programmeGame: an empty programme");
  expects(gameNumber >= 1, "programmeGame: games are numbered from 1");
  const auto count = static_cast<int>(programme.size());
  // Past the end the last entry repeats, marked true: with three entries, game 5 gets the third.
  if (gameNumber > count) return {programme.back(), true};
  return {programme[static_cast<std::size_t>(gameNumber - 1)], false};
}

}  // namespace tombala::call
