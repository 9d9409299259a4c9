// The card file reader: line reading with a length cap, field parsing, the rules of a card
// and the set code. A good card builds no text at all, so checking millions stays cheap.
#include "card_file.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include "messages.h"
#include "text_convert.h"
#include "wording.h"

namespace tombala::cardfile {
namespace {

// Turns a stream into checked cards, one for each successful call of next(): readLine() consumes
// and hashes a raw line, fieldValue() reads each cell of a grid line, and firstBroken() judges the
// finished grid. Only readLine() changes the line buffer, its length, the line count and the hash,
// so the lines named in errors and the hash follow what was really consumed. The hash covers the
// whole input only once next() has returned false with an empty error, and setCode() should be
// given it then.
constexpr int FIELD_WIDTH = 4;
// 9 fields of 4 make 36, a number the error texts below also spell out. With a CR and getline's
// terminator it must still fit in line_.
constexpr std::size_t GRID_LINE_WIDTH = static_cast<std::size_t>(COLUMNS) * FIELD_WIDTH;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;
constexpr std::string_view CODE_ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr int CODE_LENGTH = 6;

// The first broken rule and the row it shows in (0 for a rule of the whole card).
struct Broken {
  int row = 0;
  std::string what;
};

std::string decadeText(int column) {
  return std::to_string(lowestIn(column)) + "-" + std::to_string(highestIn(column));
}

Broken firstBroken(const Card& card) {
  std::array<bool, HIGHEST_NUMBER + 1> seen{};
  for (int r = 0; r < ROWS; ++r) {
    const auto& row = card[static_cast<std::size_t>(r)];
    int inRow = 0;
    for (int c = 0; c < COLUMNS; ++c) {
      const int value = row[static_cast<std::size_t>(c)];
      if (value == 0) continue;
      ++inRow;
      // This must come before columnOf() and the index into seen, which both rely on a value from
      // 1 to 90.
      if (value < 1 || value > HIGHEST_NUMBER) {
        return {r, fill(tr("{1} is not a number from 1 to 90"), {std::to_string(value)})};
      }
      if (columnOf(value) != c) {
        return {r, fill(tr("{1} is in column {2}, but {3} belong in column {4}"),
                        {std::to_string(value), std::to_string(c), decadeText(columnOf(value)),
                         std::to_string(columnOf(value))})};
      }
      bool& wasSeen = seen[static_cast<std::size_t>(value)];
      if (wasSeen) return {r, fill(tr("{1} is on the card twice"), {std::to_string(value)})};
      wasSeen = true;
    }
    if (inRow != NUMBERS_PER_ROW) {
      return {r, fill(tr("the row holds {1}; every row holds 5"),
                      {trCounted(inRow, "number", "numbers")})};
    }
  }
  // The rows have passed by now, so every number is in range, in its own column and unique.
  for (int c = 0; c < COLUMNS; ++c) {
    const auto column = static_cast<std::size_t>(c);
    int count = 0;
    int above = 0;
    for (int r = 0; r < ROWS; ++r) {
      const int value = card[static_cast<std::size_t>(r)][column];
      if (value == 0) continue;
      if (++count > 2) {
        return {r, fill(tr("column {1} holds 3 numbers; every column holds one or two"),
                        {std::to_string(c)})};
      }
      // above starts at 0, so a column's first number passes. With 45 over 41, the row of 41 is
      // reported.
      if (above > value) {
        return {r,
                fill(tr("column {1} holds {2} above {3}; the numbers of a column ascend downwards"),
                     {std::to_string(c), std::to_string(above), std::to_string(value)})};
      }
      above = value;
    }
    if (count == 0) {
      return {0, fill(tr("column {1} holds no number; every column holds one or two"),
                      {std::to_string(c)})};
    }
  }
  return {};
}

// A field's number, 0 for a blank field, or -1 for anything that is not a right-adjusted
// decimal number from 1 up without sign or leading zero.
int fieldValue(std::string_view field) {
  const std::size_t at = field.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  // 9999 is the most that four characters can hold, so " 123" gets through here and firstBroken()
  // refuses it with a clearer message.
  const std::optional<std::uint64_t> value = parseWholeNumber(field.substr(at), 1, 9999);
  return value ? static_cast<int>(*value) : -1;
}

}  // namespace

std::string brokenRule(const Card& card) { return firstBroken(card).what; }

CardReader::CardReader(std::istream& in, const std::string& name)
    : in_(in), name_(printableText(name)) {}

CardReader::Line CardReader::readLine() {
  // Cleared so that next() cannot report a reason left by an earlier call.
  errno = 0;
  in_.getline(line_.data(), static_cast<std::streamsize>(line_.size()));
  const auto consumed = static_cast<std::size_t>(in_.gcount());
  if (in_.bad()) return Line::FAILED;
  const bool ended = in_.eof();
  // getline also sets the fail bit at the end of the input when it extracts nothing, so failure
  // means the cap only without eof.
  const bool tooLong = in_.fail() && !ended;
  // Without the end of the file or the cap, the newline was consumed and not stored.
  length_ = ended || tooLong ? consumed : consumed - 1;
  // Hashed before the CR is dropped, so the same cards with LF and with CRLF ends differ in hash.
  // The product wraps modulo 2^64.
  for (std::size_t i = 0; i < length_; ++i) {
    hash_ = (hash_ ^ static_cast<unsigned char>(line_[i])) * FNV_PRIME;
  }
  if (!ended && !tooLong) hash_ = (hash_ ^ static_cast<unsigned char>('\n')) * FNV_PRIME;
  // Bytes before the end still make a line; the next call then consumes nothing and gives END.
  if (ended && consumed == 0) return Line::END;
  ++lines_;
  if (tooLong) return Line::TOO_LONG;
  if (length_ > 0 && line_[length_ - 1] == '\r') --length_;
  return Line::TEXT;
}

bool CardReader::fail(int line, const std::string& what) {
  done_ = true;
  error_ = name_ + ":" + std::to_string(line) + ": " + what;
  return false;
}

bool CardReader::next(Card& card) {
  if (done_) return false;
  const int firstLine = lines_ + 1;
  constexpr int LINES_PER_CARD = ROWS + 2;
  for (int i = 0; i < LINES_PER_CARD; ++i) {
    switch (readLine()) {
      case Line::FAILED: {
        // Saved first, because building the message may change errno.
        const int reason = errno;
        done_ = true;
        error_ = name_ + ": " +
                 (reason != 0 ? systemReason(reason) : std::string(tr("the file cannot be read")));
        return false;
      }
      case Line::END:
        if (i > 0) return fail(firstLine, tr("the file ends inside a card"));
        done_ = true;
        if (lines_ == 0) error_ = fill(tr("{1} holds no cards"), {name_});
        return false;
      case Line::TOO_LONG:
        return fail(lines_, i < ROWS
                                ? tr("the line holds more than 36 characters; a grid line holds 36")
                                : tr("the line is not empty; two empty lines end every card"));
      case Line::TEXT:
        break;
    }
    const std::string_view text(line_.data(), length_);
    if (i >= ROWS) {
      if (!text.empty())
        return fail(lines_, tr("the line is not empty; two empty lines end every card"));
      continue;
    }
    if (text.size() != GRID_LINE_WIDTH) {
      return fail(
          lines_,
          fill(tr("the line holds {1}; a grid line holds 36"),
               {trCounted(static_cast<long long>(text.size()), "character", "characters")}));
    }
    auto& row = card[static_cast<std::size_t>(i)];
    for (int c = 0; c < COLUMNS; ++c) {
      const int value =
          fieldValue(text.substr(static_cast<std::size_t>(c) * FIELD_WIDTH, FIELD_WIDTH));
      if (value < 0) {
        return fail(lines_, fill(tr("field {1} is neither blank nor a right-adjusted number"),
                                 {std::to_string(c)}));
      }
      // Blank cells are stored as 0 too, so a reused card keeps nothing of the one before.
      row[static_cast<std::size_t>(c)] = value;
    }
  }
  Broken broken = firstBroken(card);
  if (!broken.what.empty()) return fail(firstLine + broken.row, broken.what);
  ++cards_;
  return true;
}

std::string setCode(std::uint64_t hash) {
  std::string code;
  for (int i = 0; i < CODE_LENGTH; ++i) {
    // A hash of 33 gives 33 % 31 = 2, '4', then 1, '3', then zeros: "432222".
    code += CODE_ALPHABET[hash % CODE_ALPHABET.size()];
    hash /= CODE_ALPHABET.size();
  }
  return code;
}

}  // namespace tombala::cardfile
