// Streaming a card file through the card file library.
#include "card_source.h"

#include <cerrno>
#include <fstream>

#include "messages.h"
#include "wording.h"

namespace tombala::call {

// Streams a card file, handing over each card as it is read. An error met halfway shows only after
// earlier cards went to `take`, so callers must check `error` before relying on them; `setCode` is
// filled only when there was no error.
CardFileSummary readCardFile(const std::string& path,
                             const std::function<void(const cardfile::Card&)>& take) {
  CardFileSummary summary;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    summary.error =
        fill(tr("cannot open the card file {1}: "), {tombala::quoted(path)}) + systemReason(errno);
    return summary;
  }
  cardfile::CardReader reader(in, path);
  cardfile::Card card{};
  while (reader.next(card)) take(card);
  summary.cards = reader.cardCount();
  summary.error = reader.error();
  if (summary.error.empty()) summary.setCode = cardfile::setCode(reader.hash());
  return summary;
}

}  // namespace tombala::call
