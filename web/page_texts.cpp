// The table of the pages' words: each key's English text, the message that tr() looks up.
#include "page_texts.h"

#include <array>
#include <nlohmann/json.hpp>

#include "fail_fast.h"
#include "messages.h"
#include "wording.h"

namespace tombala::web {
namespace {

struct PageText {
  std::string_view key;
  const char* english;                // the message; {CALL} in it stands for callWording("{K}")
  bool script = false;                // used by the scripts, so sent with every page
  std::string (*worded)() = nullptr;  // in place of `english`: a wording shared with the terminal
};

std::string callCountText() { return callCountWording("{K}"); }

// The text of `text` in the language set up.
std::string wordsOf(const PageText& text) {
  if (text.worded != nullptr) return text.worded();
  std::string words = tr(text.english);
  const std::string_view mark = "{CALL}";
  if (const std::size_t at = words.find(mark); at != std::string::npos)
    words.replace(at, mark.size(), callWording("{K}"));
  return words;
}

// The marks in braces are filled by the page: a translation keeps each of them.
constexpr std::array TEXTS{
    // TRANSLATORS: a page's label of the cards' set; {SET} is its code, as "K7Q2".
    PageText{"set", trLater("Set {SET}")},
    // TRANSLATORS: a card's title on its page, as printed on the sheet; {N} is its number.
    PageText{"card", trLater("Card {N}"), true},
    PageText{"call-count", nullptr, true, callCountText},
    PageText{"none-yet", trLater("None yet"), true},
    PageText{"prizes", trLater("Prizes")},
    // TRANSLATORS: beside the board's QR code and the card page's address.
    PageText{"join", trLater("Your card on your phone:")},
    // TRANSLATORS: the button that lets the board's page speak the numbers.
    PageText{"sound-on", trLater("Sound on"), true},
    PageText{"sound-is-on", trLater("Sound is on"), true},
    // TRANSLATORS: the card page's button that plays short tones for a call, a tap and a
    // claim's answer.
    PageText{"tones-on", trLater("Tones on"), true},
    PageText{"tones-are-on", trLater("Tones are on"), true},
    // TRANSLATORS: told to a screen reader as a number is called; {N} the number.
    PageText{"call-news", trLater("Number {N}"), true},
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
    // TRANSLATORS: a prize on the winning card's page: {PRIZE} is its name ("First çinko"),
    // {CALL} the call that gave it ("call 33", worded as on the terminal).
    PageText{"prize-card", trLater("{PRIZE} on {CALL}"), true},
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
    // The night's games, their ends and the prizes as they fall.
    // TRANSLATORS: the game's title on the board and the card pages: {G} its number in the
    // night, 1 the first; {PRIZES} the names of its prizes ("Corners, Tombala").
    PageText{"game-title", trLater("Game {G} · {PRIZES}"), true},
    // TRANSLATORS: in the board's list of prizes, a prize that no card has won yet.
    PageText{"still-open", trLater("still open"), true},
    // TRANSLATORS: a prize that no card won before the game ended.
    PageText{"no-winner", trLater("no winner"), true},
    // TRANSLATORS: {G} is the game's number in the night.
    PageText{"game-over", trLater("Game {G} is over"), true},
    // TRANSLATORS: the host gave game {G} up before its end.
    PageText{"abandoned", trLater("Game {G} was abandoned"), true},
    PageText{"night-over", trLater("The night is over"), true},
    // TRANSLATORS: the title of the list of every card's prizes over the night's games.
    PageText{"night-scores", trLater("The night's scores"), true},
    // TRANSLATORS: one prize of a card's night: {PRIZE} its name, {G} the game's number.
    PageText{"prize-in-game", trLater("{PRIZE} in game {G}"), true},
    // TRANSLATORS: on a card's page: {PRIZES} its prizes over the night ("First çinko in game
    // 1, Tombala in game 3").
    PageText{"your-night", trLater("Your night: {PRIZES}"), true},
    // TRANSLATORS: told on the winning card's page as its prize falls; {PRIZE} its name.
    PageText{"you-won", trLater("You won {PRIZE}!"), true},
    // TRANSLATORS: told on every other card's page as a prize falls: {PRIZE} its name,
    // {CARDS} the winners ("Card 6, Card 8").
    PageText{"prize-news", trLater("{PRIZE}: {CARDS}"), true},
    // TRANSLATORS: on the board, in large type, while the caller's program is not reachable.
    PageText{"caller-gone", trLater("The game waits for the caller…")},
    // TRANSLATORS: on the board while the numbers are called on a timer; {S} counts down the
    // whole seconds to the next number.
    PageText{"timer-in", trLater("Next number in {S} s"), true},
    // TRANSLATORS: on the board while the host has paused the timer.
    PageText{"timer-paused", trLater("Timer paused"), true},
    // TRANSLATORS: on the board, in large type, when the browser plays sound only after a tap.
    PageText{"tap-for-sound", trLater("Tap for sound")},
    // A room that takes claims: the card's key, the claim buttons and the game's answer.
    // TRANSLATORS: above the field where a player types the key printed on the card.
    PageText{"key-ask", trLater("The key printed on your card (as K7Q2-M9XD):")},
    PageText{"key-refused",
             trLater("That is not this card's key. Type it again as the sheet prints it.")},
    // TRANSLATORS: the big button that claims a prize; {PRIZE} its name ("First çinko").
    PageText{"claim-button", trLater("{PRIZE}!"), true},
    PageText{"claim-sent", trLater("Claim sent, the caller checks it…"), true},
    PageText{"too-many-claims", trLater("Too many claims: wait a moment."), true},
    PageText{"claim-failed", trLater("The claim did not reach the caller. Try again."), true},
    // TRANSLATORS: the title of the night's scores on the board while the night goes on.
    PageText{"night-scores-so-far", trLater("The night's scores so far"), true},
    // TRANSLATORS: in a card's line of the night's scores: its claims that did not hold.
    PageText{"one-bogey", trLater("1 bogey"), true},
    // TRANSLATORS: {N} is how many of the card's claims did not hold, 2 or more.
    PageText{"bogeys", trLater("{N} bogeys"), true},
    // The night's names, money, programme and record.
    // TRANSLATORS: a card with its player's name: {N} its number, {NAME} the name as typed.
    PageText{"card-named", trLater("Card {N}, {NAME}"), true},
    // TRANSLATORS: a card's or a player's money over the night; each mark an amount with its
    // currency ("₺12.50").
    PageText{"money-line", trLater("won {WON}, paid in {PAID}, balance {BALANCE}"), true},
    // TRANSLATORS: a player's money over all their cards: {NAME} the player's name, {CARDS}
    // their cards ("Card 6, Card 8"), {MONEY} the money-line.
    PageText{"player-money", trLater("{NAME} ({CARDS}): {MONEY}"), true},
    // TRANSLATORS: on the board while the night plays a programme of games: {G} this game's
    // number, {N} how many games the programme lists.
    PageText{"game-of", trLater("Game {G} of {N}"), true},
    // TRANSLATORS: past the programme's end, its last game is played again.
    PageText{"game-of-again", trLater("Game {G}: the programme's last game again"), true},
    // TRANSLATORS: on the board at a game's end: {PRIZES} the next game's prizes ("Corners
    // (₺5.00), Tombala (50%)").
    PageText{"next-game", trLater("Next game: {PRIZES}"), true},
    // TRANSLATORS: a prize with what it gives: {PRIZE} its name, {AMOUNT} an amount ("₺50.00")
    // or a share of the pot ("50%").
    PageText{"prize-amount", trLater("{PRIZE} ({AMOUNT})"), true},
    PageText{"night-account", trLater("The night's account"), true},
    // TRANSLATORS: the night's account at its end; each mark an amount with its currency.
    PageText{"account-line",
             trLater("Paid in {PAID} = won {WON} + not given {NOT_GIVEN} + left to the host "
                     "{HOST}"),
             true},
    PageText{"night-record", trLater("The night's record"), true},
    // TRANSLATORS: a game's heading in the night's record; {G} its number in the night.
    PageText{"game-number", trLater("Game {G}"), true},
    // TRANSLATORS: a place of the night's record: {PRIZE} its name, {CARDS} the winners
    // ("Card 6, Ayşe"), {CALL} the call it fell with ("call 33", worded as on the terminal).
    PageText{"record-win", trLater("{PRIZE}: {CARDS} on {CALL}"), true},
    // TRANSLATORS: a place of the night's record that nobody won; {PRIZE} its name.
    PageText{"record-not-given", trLater("{PRIZE}: not given"), true},
    // TRANSLATORS: a split prize's kuruş that do not divide go one each to the sharing cards
    // in the order of their numbers; said under the record.
    PageText{"split-rule",
             trLater("A shared prize is split equally; the kuruş that do not divide go one each "
                     "to the sharing cards in the order of their numbers."),
             true},
    // TRANSLATORS: the button of a card's page that shares the player's results.
    PageText{"share", trLater("Share my results"), true},
    // TRANSLATORS: above the text of the player's results, shown selected where the phone
    // offers no share sheet.
    PageText{"share-copy", trLater("Copy this text to share it:"), true},
    // TRANSLATORS: the first line of the shared results; {CARD} the card ("Card 17, Ayşe").
    PageText{"share-head", trLater("My Tombala night, {CARD}:"), true},
    PageText{"share-none", trLater("no prize"), true},
};

}  // namespace

std::string pageText(std::string_view key) {
  for (const PageText& text : TEXTS) {
    if (text.key == key) return wordsOf(text);
  }
  failFast("page text: no text named " + std::string(key));
}

std::string scriptTextsJson() {
  nlohmann::json texts = nlohmann::json::object();
  for (const PageText& text : TEXTS) {
    if (text.script) texts[std::string(text.key)] = wordsOf(text);
  }
  return texts.dump();
}

}  // namespace tombala::web
