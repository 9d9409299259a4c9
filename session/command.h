// The commands a host types at the game's prompt, read from one line of input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prize_kind.h"

namespace tombala::call {

enum class CommandKind {
  NEXT,     // an empty line: draw the next number (a seeded or random game)
  NUMBER,   // a number typed in a manual game: call it
  CHECK,    // check N: show card N
  PLAY,     // play LIST: put the cards of LIST in play
  DROP,     // drop LIST: take the cards of LIST out of play
  BOARD,    // show the board again
  UNDO,     // take back the last call
  HELP,     // list the commands
  QUIT,     // save and stop
  REFUSED,  // anything else; `message` says what is wrong and what to type

  NEXT_GAME,  // next [LIST]: start the night's next game, with the prizes of LIST if given
  SCORES,     // scores: every card's prizes over the night
  CLAIM,      // claim N [PRIZE]: claim a prize for card N, as its player calls it out
  PAUSE,      // pause (dur): stop the timer of a room on a timer
  GO,         // go (devam): start it again, the next number a whole interval later
  AGAIN,      // again (tekrar): the room's pages say the last call again; the game unchanged
  NAME,       // name LIST [NAME] (isim): give the cards of LIST a player's name, or take it away
};

struct Command {
  CommandKind kind = CommandKind::REFUSED;
  int number = 0;       // NUMBER: 1..90; CHECK, CLAIM: the card's position from 1 (not yet
                        // checked against the file's size)
  std::string message;  // REFUSED: one line, no newline
  std::string list;     // PLAY, DROP: the list as typed (not yet read against the file)
                        // NAME: the list and the name after it as typed (parseNaming reads it)
                        // NEXT_GAME: the prizes as typed, empty for the same as before
  std::optional<PrizeKind> prize{};  // CLAIM: the prize named; nothing for the first it meets
};

// Reads one line (without its newline; a trailing CR and surrounding blanks are ignored).
// Every command has an English word and a Turkish one (check and kontrol, undo and geri al,
// ...: the table in command.cpp, which help lists), and both work whatever the language set
// up, in any case and with or without the Turkish letters, as foldedForMatching reads them
// (text_convert.h): "ÇIK", "Çık", "cik" and "quit" all quit. In a manual game a line of
// digits is a number to call, and must lie in 1..90; in a drawn game a number is refused.
// "check" takes one positive card number, "play" and "drop" one word, the list. Numbers may
// have leading zeros. A refusal names the command by its own word in the language it was
// typed in. "next" takes the prizes of the next game as one word, or nothing; "scores"
// nothing; "claim" (iddia) a card number and then one prize as --prizes names it (English or
// Turkish), or none; "name" (isim) a list and then a name, or the list alone. Any input gives a
// command; none is ever a fault of the program.
[[nodiscard]] Command parseCommand(std::string_view line, bool manual);

// Each command's words, English and Turkish ("geri al" for "undo"), in help's order: the
// one table that the prompt reads, help lists, and the README's and the manual's lists of
// Turkish words follow (a test reads them against it).
struct CommandWords {
  std::string_view english;
  std::string_view turkish;
};
std::vector<CommandWords> commandWords();

// The commands `help` lists, one line each without a newline ("check N    show card N"), for
// a manual or a drawn game, and for a game that is over, where no number can be called and
// undo reopens the game: the words of the language set up (messagesLanguage(), messages.h,
// the one language of the meanings beside them), in a column as wide as the widest of them
// needs; pause and go only with `timer`, in a game on a timer, and claim only in a game
// played by `claims`, and again only with `served`, where the room's pages speak. Every view lists
// these; each line fits in 36 columns (UTF-8 characters), so that the screen's panel holds two
// across at 80 columns.
std::vector<std::string> helpLines(bool manual, bool over, bool timer = false, bool claims = false,
                                   bool served = false);

}  // namespace tombala::call
