// The table of the pages' words: each key's English text, the message that tr() looks up.
#include "page_texts.h"

#include <array>
#include <nlohmann/json.hpp>

#include "fail_fast.h"
#include "messages.h"

namespace tombala::web {
namespace {

struct PageText {
  std::string_view key;
  const char* english;
  bool script = false;  // used by the scripts, so sent with every page
};

// The marks in braces are filled by the page: a translation keeps each of them.
constexpr std::array TEXTS{
    // TRANSLATORS: a page's label of the cards' set; {SET} is its code, as "K7Q2".
    PageText{"set", trLater("Set {SET}")},
    // TRANSLATORS: a card's title on its page, as printed on the sheet; {N} is its number.
    PageText{"card", trLater("Card {N}"), true},
    // TRANSLATORS: how far the game is; {K} is the number of calls so far, 0 to 90.
    PageText{"call-count", trLater("Call {K} of 90"), true},
    PageText{"none-yet", trLater("None yet"), true},
    PageText{"prizes", trLater("Prizes")},
    // TRANSLATORS: beside the board's QR code and the card page's address.
    PageText{"join", trLater("Your card on your phone:")},
    // TRANSLATORS: the button that lets the board's page speak the numbers.
    PageText{"sound-on", trLater("Sound on")},
    PageText{"sound-is-on", trLater("Sound is on"), true},
    // TRANSLATORS: shown at the top of a page while it has lost the server.
    PageText{"reconnecting", trLater("Reconnecting…")},
    PageText{"waiting", trLater("Waiting for the game…")},
    PageText{"latest", trLater("Latest number")},
    PageText{"prizes-won", trLater("Prizes won")},
    PageText{"another-card", trLater("Another card")},
    // TRANSLATORS: whether the card of the page takes part in the game.
    PageText{"in-play", trLater("In play"), true},
    PageText{"not-in-play", trLater("Not in play"), true},
    // TRANSLATORS: {R} is a row of the card, 1 to 3, all of whose numbers are called.
    PageText{"row-full", trLater("Row {R}: full"), true},
    // TRANSLATORS: {R} is a row of the card, 1 to 3; {M} how many of its numbers are still
    // to be called, 1 to 5.
    PageText{"row-needs", trLater("Row {R}: needs {M}"), true},
    PageText{"first-cinko", trLater("First çinko"), true},
    PageText{"second-cinko", trLater("Second çinko"), true},
    PageText{"tombala", trLater("Tombala"), true},
    PageText{"early-five", trLater("Early five"), true},
    PageText{"corners", trLater("Corners"), true},
    PageText{"top-row", trLater("Top row"), true},
    PageText{"middle-row", trLater("Middle row"), true},
    PageText{"bottom-row", trLater("Bottom row"), true},
    // The kinds' names inside a sentence, for the second of a kind.
    PageText{"first-cinko/in-text", trLater("first çinko"), true},
    PageText{"second-cinko/in-text", trLater("second çinko"), true},
    PageText{"tombala/in-text", trLater("Tombala"), true},
    PageText{"early-five/in-text", trLater("early five"), true},
    PageText{"corners/in-text", trLater("corners"), true},
    PageText{"top-row/in-text", trLater("top row"), true},
    PageText{"middle-row/in-text", trLater("middle row"), true},
    PageText{"bottom-row/in-text", trLater("bottom row"), true},
    // TRANSLATORS: the second and third prize of a kind the host listed more than once;
    // {PRIZE} is the kind's name inside a sentence ("Tombala", "corners").
    PageText{"second-prize", trLater("Second {PRIZE}"), true},
    PageText{"third-prize", trLater("Third {PRIZE}"), true},
    // TRANSLATORS: the fourth or a later prize of one kind; {PRIZE} is its name ("Tombala"),
    // {N} which of its kind it is (4, 5, ...).
    PageText{"nth-prize", trLater("{PRIZE} number {N}"), true},
    // TRANSLATORS: a prize on the board: {PRIZE} is its name ("First çinko"), {CARDS} the
    // winning cards' numbers ("6, 8"), {SET} the set's code, {K} the call that gave it.
    PageText{"prize-board", trLater("{PRIZE}: {CARDS} (set {SET}), call {K}"), true},
    // TRANSLATORS: a prize on the winning card's page: {PRIZE} is its name ("First çinko"),
    // {K} the call that gave it.
    PageText{"prize-card", trLater("{PRIZE} on call {K}"), true},
    PageText{"your-card", trLater("Your card")},
    PageText{"ask", trLater("The number printed on your card (“Card 17”):")},
    PageText{"show-card", trLater("Show my card")},
    // TRANSLATORS: the title of the page of a card the set does not have; {N} its number.
    PageText{"no-card", trLater("No card {N}")},
    PageText{"no-card-text",
             // TRANSLATORS: {SET} is the set's code, {N} the number asked for.
             trLater("The cards of set {SET} do not include card {N}. Check the number printed "
                     "above your card.")},
    PageText{"try-another", trLater("Try another number")},
    PageText{"the-board", trLater("The board")},
};

}  // namespace

std::string_view pageText(std::string_view key) {
  for (const PageText& text : TEXTS) {
    if (text.key == key) return tr(text.english);
  }
  failFast("page text: no text named " + std::string(key));
}

std::string scriptTextsJson() {
  nlohmann::json texts = nlohmann::json::object();
  for (const PageText& text : TEXTS) {
    if (text.script) texts[std::string(text.key)] = tr(text.english);
  }
  return texts.dump();
}

}  // namespace tombala::web
