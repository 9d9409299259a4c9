// Card file text from a card, without a stream: fixed fields filled in place.
#include "card_text.h"

namespace tombala::cardfile {

void appendCardText(const Card& card, std::string& text) {
  const std::size_t start = text.size();
  text.resize(start + CARD_TEXT_BYTES, ' ');
  char* field = text.data() + start;  // the four characters of the current cell
  for (const auto& row : card) {
    for (const int value : row) {
      if (value < 0 || value > HIGHEST_NUMBER) {
        field[2] = '?';
        field[3] = '?';
      } else if (value > 0) {
        if (value >= 10) field[2] = static_cast<char>('0' + value / 10);
        field[3] = static_cast<char>('0' + value % 10);
      }
      field += 4;
    }
    *field++ = '\n';
  }
  field[0] = '\n';
  field[1] = '\n';
}

}  // namespace tombala::cardfile
