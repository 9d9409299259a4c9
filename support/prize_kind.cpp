// The prizes' ids and names, written once for the caller's lines, the log, the room's voice
// and --prizes.
#include "prize_kind.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "fail_fast.h"
#include "messages.h"

namespace tombala {
namespace {

struct KindNames {
  PrizeKind kind;
  const char* id;
  const char* turkishId;
  const char* written;  // at the head of a line
  const char* inText;   // inside a sentence
};

constexpr std::array<KindNames, ALL_PRIZE_KINDS.size()> NAMES{{
    {PrizeKind::FIRST_CINKO, "first-cinko", "birinci-\u00e7inko", trLater("First \u00e7inko"),
     // TRANSLATORS: the prizes' names inside a sentence ("... first çinko and Tombala are
     // open"): write them as the language does in the middle of a sentence.
     trLater("first \u00e7inko")},
    {PrizeKind::SECOND_CINKO, "second-cinko", "ikinci-\u00e7inko", trLater("Second \u00e7inko"),
     trLater("second \u00e7inko")},
    {PrizeKind::TOMBALA, "tombala", "tombala", trLater("Tombala"), trLater("Tombala")},
    // TRANSLATORS: the prize of any five numbers of a card.
    {PrizeKind::EARLY_FIVE, "early-five", "ilk-be\u015f", trLater("Early five"),
     trLater("early five")},
    // TRANSLATORS: the prize of the first and last numbers of a card's top and bottom rows.
    {PrizeKind::CORNERS, "corners", "k\u00f6\u015feler", trLater("Corners"), trLater("corners")},
    {PrizeKind::TOP_ROW, "top-row", "\u00fcst-s\u0131ra", trLater("Top row"), trLater("top row")},
    {PrizeKind::MIDDLE_ROW, "middle-row", "orta-s\u0131ra", trLater("Middle row"),
     trLater("middle row")},
    {PrizeKind::BOTTOM_ROW, "bottom-row", "alt-s\u0131ra", trLater("Bottom row"),
     trLater("bottom row")},
}};

const KindNames& namesOf(PrizeKind kind) {
  for (const KindNames& names : NAMES) {
    if (names.kind == kind) return names;
  }
  failFast("prize kind: no such kind " + std::to_string(static_cast<int>(kind)));
}

// `name` in lower case ASCII with the Turkish letters as the letters they are typed for
// without them (İ, I and ı read as i), so that every spelling of a kind folds to one.
std::string folded(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, char>, 12> TURKISH{{
      {"\u00e7", 'c'},
      {"\u00c7", 'c'},
      {"\u011f", 'g'},
      {"\u011e", 'g'},
      {"\u0131", 'i'},
      {"\u0130", 'i'},
      {"\u00f6", 'o'},
      {"\u00d6", 'o'},
      {"\u015f", 's'},
      {"\u015e", 's'},
      {"\u00fc", 'u'},
      {"\u00dc", 'u'},
  }};
  std::string text;
  while (!name.empty()) {
    bool turkish = false;
    for (const auto& [letter, plain] : TURKISH) {
      if (name.starts_with(letter)) {
        text += plain;
        name.remove_prefix(letter.size());
        turkish = true;
        break;
      }
    }
    if (turkish) continue;
    const char byte = name.front();
    text += byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
    name.remove_prefix(1);
  }
  return text;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

const char* writtenPrizeName(PrizeKind kind) { return tr(namesOf(kind).written); }

const char* prizeNameInText(PrizeKind kind) { return tr(namesOf(kind).inText); }

const char* prizeId(PrizeKind kind) { return namesOf(kind).id; }

const char* turkishPrizeId(PrizeKind kind) { return namesOf(kind).turkishId; }

PrizeList defaultPrizes() {
  return {PrizeKind::FIRST_CINKO, PrizeKind::SECOND_CINKO, PrizeKind::TOMBALA};
}

std::optional<PrizeList> parsePrizeList(std::string_view text) {
  PrizeList prizes;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string name = folded(trimmed(text.substr(0, comma)));
    const auto* found = std::find_if(NAMES.begin(), NAMES.end(), [&](const KindNames& names) {
      return name == names.id || name == folded(names.turkishId);
    });
    if (found == NAMES.end()) return std::nullopt;
    prizes.push_back(found->kind);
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

std::string prizeKindsText() {
  std::string text;
  for (const KindNames& names : NAMES) {
    if (!text.empty()) text += ", ";
    text.append(names.id).append(" (").append(names.turkishId).append(")");
  }
  return text;
}

int prizeOrdinal(const PrizeList& prizes, int place) {
  if (place < 1 || static_cast<std::size_t>(place) > prizes.size()) {
    failIndex("prize place", place - 1, static_cast<int>(prizes.size()));
  }
  const PrizeKind kind = prizes[static_cast<std::size_t>(place - 1)];
  return static_cast<int>(std::count(prizes.begin(), prizes.begin() + place, kind));
}

std::string prizeTitle(PrizeKind kind, int ordinal) {
  expects(ordinal >= 1, "prizeTitle: the ordinal starts at 1");
  const char* name = prizeNameInText(kind);
  switch (ordinal) {
    case 1:
      return writtenPrizeName(kind);
    case 2:
      // TRANSLATORS: the second prize of a kind listed twice; {1} is the kind's name inside
      // a sentence ("Tombala", "corners").
      return fill(tr("Second {1}"), {name});
    case 3:
      return fill(tr("Third {1}"), {name});
    default:
      // TRANSLATORS: the fourth or a later prize of one kind; {1} is its name ("Tombala"),
      // {2} which of its kind it is (4, 5, ...).
      return fill(tr("{1} number {2}"), {writtenPrizeName(kind), std::to_string(ordinal)});
  }
}

std::string prizeTitleInText(PrizeKind kind, int ordinal) {
  expects(ordinal >= 1, "prizeTitleInText: the ordinal starts at 1");
  const char* name = prizeNameInText(kind);
  switch (ordinal) {
    case 1:
      return name;
    case 2:
      // TRANSLATORS: as "Second {1}", inside a sentence.
      return fill(tr("second {1}"), {name});
    case 3:
      return fill(tr("third {1}"), {name});
    default:
      return fill(tr("{1} number {2}"), {name, std::to_string(ordinal)});
  }
}

}  // namespace tombala
