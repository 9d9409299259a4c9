// The prizes' names, written once for the caller's lines and the room's voice.
#include "prize_kind.h"

#include "fail_fast.h"
#include "messages.h"

namespace tombala {

const char* writtenPrizeName(PrizeKind kind) {
  switch (kind) {
    case PrizeKind::FIRST_CINKO:
      return tr("First \u00e7inko");
    case PrizeKind::SECOND_CINKO:
      return tr("Second \u00e7inko");
    case PrizeKind::TOMBALA:
      return tr("Tombala");
  }
  failFast("writtenPrizeName: no such prize");
}

const char* prizeId(PrizeKind kind) {
  switch (kind) {
    case PrizeKind::FIRST_CINKO:
      return "first-cinko";
    case PrizeKind::SECOND_CINKO:
      return "second-cinko";
    case PrizeKind::TOMBALA:
      return "tombala";
  }
  failFast("prizeId: no such prize");
}

PrizeList defaultPrizes() {
  return {PrizeKind::FIRST_CINKO, PrizeKind::SECOND_CINKO, PrizeKind::TOMBALA};
}

std::optional<PrizeList> parsePrizeList(std::string_view text) {
  PrizeList prizes;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    std::optional<PrizeKind> kind;
    for (const PrizeKind candidate : defaultPrizes()) {
      if (name == prizeId(candidate)) kind = candidate;
    }
    if (!kind) return std::nullopt;
    prizes.push_back(*kind);
    if (comma == std::string_view::npos) return prizes;
    text.remove_prefix(comma + 1);
  }
}

std::string formatPrizeList(const PrizeList& prizes) {
  std::string text;
  for (const PrizeKind kind : prizes) {
    if (!text.empty()) text += ',';
    text += prizeId(kind);
  }
  return text;
}

}  // namespace tombala
