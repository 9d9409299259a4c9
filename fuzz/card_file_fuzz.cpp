// Fuzzes the card file reader with arbitrary bytes. Besides running free of crashes and
// undefined behaviour, every card it returns must obey the card rules, and a file it accepts
// whole must be exactly those cards as tombala writes them (up to CRLF line ends and a
// missing last newline), with the FNV-1a 64 hash of all its bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "card_file.h"

namespace {

using tombala::cardfile::Card;

// Reports a broken property and aborts, so libFuzzer keeps the input as a crash.
void require(bool holds, const char* property, const std::string& detail) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s (%s)\n", property, detail.c_str());
  std::abort();
}

// The text tombala writes for `card`.
std::string cardText(const Card& card) {
  std::string text;
  for (const auto& row : card) {
    for (const int value : row) {
      char field[8];
      std::snprintf(field, sizeof field, value == 0 ? "    " : "%4d", value);
      text += field;
    }
    text += '\n';
  }
  return text + "\n\n";
}

// `input` with CRLF line ends made LF and a missing last newline added.
std::string normalised(const std::string& input) {
  std::string text;
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::size_t lineEnd = end;
    if (lineEnd > start && input[lineEnd - 1] == '\r') --lineEnd;
    text.append(input, start, lineEnd - start);
    text += '\n';
    start = end + 1;
  }
  return text;
}

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream in(input);
  tombala::cardfile::CardReader reader(in, "fuzz");
  Card card{};
  std::string cards;
  while (reader.next(card)) {
    require(tombala::cardfile::brokenRule(card).empty(), "a returned card obeys every rule",
            tombala::cardfile::brokenRule(card));
    cards += cardText(card);
  }
  const std::string& error = reader.error();
  require(error.rfind("fuzz", 0) == 0 || error.empty(), "the error names the input", error);
  require(error.empty() == (size > 0 && cards == normalised(input)),
          "an accepted file is exactly its cards", error);
  if (error.empty()) {
    require(reader.hash() == fnv1a(input), "the hash covers every byte", "");
    require(reader.lineCount() == 5 * reader.cardCount(), "five lines a card", "");
  }
  return 0;
}
