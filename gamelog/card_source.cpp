// Streaming a card file through the card file library.
#include "card_source.h"

#include <cerrno>
#include <fstream>

#include "messages.h"
#include "wording.h"

namespace tombala::call {

// Pulls cards from one CardReader into a single reused Card and passes each on until next() gives
// false. That can mean the end or an error, so error() is looked at after the loop and before the
// summary is built.
Result<CardFileSummary> readCardFile(const std::string& path,
                                     const std::function<void(const cardfile::Card&)>& take) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return Failure{fill(tr("cannot open the card file {1}: "), {tombala::quoted(path)}) +
                   systemReason(errno)};
  }
  cardfile::CardReader reader(in, path);
  cardfile::Card card{};
  while (reader.next(card)) take(card);
  if (!reader.error().empty()) return Failure{reader.error()};
  return CardFileSummary{reader.cardCount(), cardfile::setCode(reader.hash())};
}

}  // namespace tombala::call
