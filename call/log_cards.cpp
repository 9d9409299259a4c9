// Reading the cards of a game, and those that a log's header names.
#include "log_cards.h"

#include "card_source.h"
#include "messages.h"
#include "shell_word.h"
#include "wording.h"

namespace tombala::call {

// readCardFile hands over the cards one by one while it reads, but the set code comes with the
// summary at the end. On failure the cards gathered so far are dropped with `loaded`.
Result<LoadedCards> loadCards(const std::string& path) {
  LoadedCards loaded;
  const Result<CardFileSummary> summary =
      readCardFile(path, [&loaded](const cardfile::Card& card) { loaded.cards.add(card); });
  if (!summary) return Failure{summary.error()};
  loaded.setCode = summary->setCode;
  return loaded;
}

CardLoader logCardLoader(const std::string& option, const std::string& logPath,
                         const std::string& cards, std::string& cardFile) {
  return [&option, &logPath, &cards, &cardFile](const LogHeader& header) -> Result<CardSet> {
    if (header.cardFile.empty()) {
      if (cards.empty()) return CardSet{};
      return Failure{
          fill(tr("the game in {1} was started without a card file; resume it without one"),
               {tombala::quoted(logPath)})};
    }
    // A file given on the command line wins over the header's path. The name is set before
    // reading, so it also stands when the read fails.
    cardFile = cards.empty() ? header.cardFile : cards;
    Result<LoadedCards> read = loadCards(cardFile);
    if (!read) return Failure{read.error()};
    const std::string& setCode = read->setCode;
    // The set code decides, not the path, so a card file that was moved or renamed is still
    // accepted.
    if (setCode != header.setCode) {
      // TRANSLATORS: {6} is the option, --resume or --report; {7} the game log's name.
      return Failure{
          fill(tr("the card file {1} is set {2}, but the game in {3} was played with "
                  "set {4} ({5}); give that card file: tombala-call {6} {7} CARDS"),
               {tombala::quoted(cardFile), setCode, tombala::quoted(logPath), header.setCode,
                tombala::quoted(header.cardFile), option, shellWord(logPath)})};
    }
    // `read` ends with this call, so its cards are moved out and not copied.
    return std::move(read->cards);
  };
}

}  // namespace tombala::call
