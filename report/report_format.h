// The night's record written out: as text for a person in the language set up, as CSV for a
// spreadsheet, as JSON for a program (docs/report.md). Pure functions of the record and the
// language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "night_record.h"

namespace tombala::report {

enum class ReportFormat { TEXT, CSV, JSON };

// The format that --format names ("text", "csv" or "json"), or nothing for any other text.
std::optional<ReportFormat> reportFormatNamed(std::string_view name);

// `record` in `format`, each line ending in a newline (CSV's in CRLF, as RFC 4180 has them).
std::string formatReport(const NightRecord& record, ReportFormat format);

// The record as text in the language set up (messages.h): a line on the night, then each
// game with its prizes (by their titles, "Second Tombala" for the second of a kind), their
// cards and the call that won, its bogeys and the places not given (or still open, in a game
// still played), then the night's scores, a line a card. A card's name, when the record has
// one, stands in brackets after it, and the money after the prize, each card's part and each
// card's winnings, when the record has money (formatAmount, in the language set up).
std::string reportText(const NightRecord& record);

// One row a card a prize was given to, after a header row: game, place (in the game's list),
// kind (the prize's id, prizeId), card (as printed), name (empty without one), call (the call
// it fell with, 1 the first) and amount (that card's part as amountText writes it, "12.50" or
// "50", empty without money); the rows in the order the prizes fell, a shared prize's cards
// ascending; every cell as csvCell writes it (names/name_text.h: RFC 4180, and a leading "'"
// before what a spreadsheet would take for a formula).
std::string reportCsv(const NightRecord& record);

// The record as one JSON object, every field of docs/report.md; UTF-8, two spaces a level.
std::string reportJson(const NightRecord& record);

}  // namespace tombala::report
