// The game in words and plain text, shared by every view and the session: the board of called
// numbers, a card with its calls marked, the prize announcements, the prompts, hints and
// refusals, the claim check's report and the shape of the large digits, in the language set
// up by setUpMessages (support/messages.h). Pure functions of their arguments and the language.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "call_timer.h"
#include "game.h"
#include "game_log.h"
#include "language.h"
#include "night.h"
#include "night_fold.h"

namespace tombala::call {

// The host's terminal's own lines, which the plain and the full screen share where they say the
// same: "Game log: 'tombala-game.log'" (a line that scripts read, so without a full stop) and
// "Resumed from 'a.log'."; "The game log is 'a.log'." with the game's end.
std::string gameLogText(const std::string& path);
std::string resumedFromText(const std::string& path);
std::string gameLogIsText(const std::string& path);

// The card file of `cards` cards of set `setCode` at `file` (named as given): "40 cards (set
// K7Q2XM) from 'cards.txt'."; and with those in play, "40 cards (set K7Q2XM) from 'cards.txt',
// 12 in play.".
std::string cardFileText(int cards, const std::string& setCode, const std::string& file);
std::string cardFileInPlayText(int cards, const std::string& setCode, const std::string& file,
                               int inPlay);

// "12 cards are in play." ("1 card is in play.").
std::string inPlayText(int inPlay);

// A resumed game as it stands, one sentence: "Resumed: 12 of 90 called, the last 45; 20 of 40
// cards in play." (the last call once there is one, the cards only when some are out of play).
std::string resumedStateText(const Game& game);

// The answer to undo: "Took back call 12: 45 (11 of 90 called)." with the calls left, and
// "Took back call 12: 45." where the count shows beside it; each prize it took back, "Taken
// back: First çinko: Card 17 (set K7Q2XM)" (prizeLine's arguments).
std::string tookBackText(int call, int number, int called);
std::string tookBackText(int call, int number);
std::string takenBackText(const Prize& prize, const PrizeList& prizes, const std::string& setCode,
                          std::span<const std::string> names = {});

// "12 of 90 called" under the board; "The board is above: 12 of 90 called." in a panel.
std::string calledCountText(int called);
std::string boardAboveText(int called);

// The room's two pages from its address `page` (ending in "/"): "The board:
// http://h:8090/; each player's card: http://h:8090/card".
std::string pagesText(const std::string& page);

// The full screen's words: "(Enter closes this panel)" under a panel; on the status line "No
// number called yet", "before:" (the calls before the latest), "GAME OVER", "set K7Q2XM, 12 of
// 40 cards in play"; "new" beside the newest prize.
std::string closesPanelText();
std::string noCallYetText();
std::string callsBeforeText();
std::string gameOverLabel();
std::string setInPlayText(const std::string& setCode, int inPlay, int cards);
std::string newPrizeLabel();

// "The input has ended." before the resume hint.
std::string inputEndedText();

// Card `index`'s title (precondition: 0 <= index < the game's card count): "Card 5 (set
// K7Q2XM), in play" or "..., not in play"; and on one line, as the full screen shows it,
// followed by "; key K7Q2-M9XD" for a `key` that is not empty and "; won first çinko on call
// 27" for each prize the card won.
// With a name for the card in `names` (Night::names, by card), the name follows its number:
// "Card 5, Ayşe (set K7Q2XM), in play".
std::string cardTitleText(const Game& game, int index, const std::string& setCode,
                          std::span<const std::string> names = {});
std::string cardTitleLine(const Game& game, int index, const std::string& setCode,
                          std::string_view key, std::span<const std::string> names = {});

// What a row of a card still needs: "row full", or "needs 3" for `needs` (1 to 5) numbers.
std::string rowNeedsText(int needs);

// The caller's words at a game's start and end: the heading above the room's addresses ("The
// room's pages (the board at /, each player's card at /card):"); for "Note: ...", a voice that
// cannot speak for `reason` ("the numbers are not spoken: REASON."), the secret file made at
// `path` for the card file `cards` (both named as given), the last line of the log at `log`
// dropped as `dropped` says why; for "Error: ...", the session's failure `error` that stops the
// game ("ERROR; the game stops here, and every call announced so far is saved.").
std::string roomPagesHeading();
std::string notSpokenText(const std::string& reason);
std::string madeSecretFileText(const std::string& path, const std::string& cards);
std::string lastLineDroppedText(const std::string& log, const std::string& dropped);
std::string gameStopsText(const std::string& error);

// Whether cell (`row`, `column`) of `digit` (0..9) is lit in its 5 x 3 block pattern.
// Preconditions: 0 <= digit <= 9, 0 <= row < DIGIT_ROWS, 0 <= column < DIGIT_COLUMNS.
inline constexpr int DIGIT_ROWS = 5;
inline constexpr int DIGIT_COLUMNS = 3;
bool digitCell(int digit, int row, int column);

// The 90 numbers in nine columns as on the cards (column c holds 10c..10c+9, column 0 from 1,
// column 8 up to 90), eleven lines, each field five characters wide with a called number in
// brackets, so that two marks never touch: "  47 [59] [64]".
std::string boardText(const Game& game);

// Card `index` (precondition: 0 <= index < the game's card count) as printed, called numbers
// in brackets, each row followed by how many numbers it still needs; the title says whether
// the card is in play, and the prizes it has won follow. A `key` that is not empty is shown on
// a line of its own after the title: "Key K7Q2-M9XD".
std::string cardText(const Game& game, int index, const std::string& setCode,
                     std::string_view key = {}, std::span<const std::string> names = {});

// "First çinko: Card 17 (set K7Q2XM)", "Second çinko: Card 3, Card 25 (set K7Q2XM)",
// "Corners: Card 12 (set K7Q2XM)", "Second Tombala: ..." for the second of its kind in
// `prizes`, the game's list (precondition: prize.place is a place of it); no newline. A card
// named in `names` (Night::names) is shown with its name, as cardNameLabel: "Card 17, Ayşe".
std::string prizeLine(const Prize& prize, const PrizeList& prizes, const std::string& setCode,
                      std::span<const std::string> names = {});

// The prizes of the game not won yet, one sentence without a newline: before any prize "No
// prize yet: first çinko, second çinko and Tombala are open.", after some "Still open: corners
// and Tombala.", and the empty text once every prize is won.
std::string openPrizesText(const Game& game);

// "Tombala has fallen: the game is over after 73 calls." when the prize that ended it was a
// Tombala, "Every prize is won: the game is over after 12 calls." when it was another, or
// after all 90 numbers with a prize still open, "Every number is called: the game is over
// after 90 calls." Precondition: over.
std::string overText(const Game& game);

// Each sentence below that names a list of cards writes it as formatCardList does, after
// "Card" for one card and "Cards" for more, the sentence in the form the language gives that
// count; `cards` holds indices from 0, ascending, each once, not empty (a bug otherwise).

// "Cards 1-3 are in play now (40 cards in play)." and "Card 5 is out of play now (39 cards in
// play).": the cards just put in or taken out of play, and how many are in play after it.
std::string playedText(const std::vector<int>& cards, int inPlay);
std::string droppedText(const std::vector<int>& cards, int inPlay);

// The words of the prompt that asks for the next command, for the plain lines of a terminal
// ("Enter: next number (help lists the commands): ") or the screen's input line ("... > "):
// for a game that is over, a manual game, or a drawn one.
enum class PromptView { PLAIN, SCREEN };
std::string promptText(PromptView view, bool manual, bool over);

// What a game just opened asks of the host: "Type each number as it is drawn from the bag;
// help lists the commands." or "Press Enter for each number; help lists the commands."
std::string startHint(bool manual);

// What a game that is over still takes, as the plain lines say it after the game's end
// ("Type next for the next game, scores for the night's scores, undo ..., or quit to end the
// night.") and as the screen's panel does ("next starts the next game; scores shows ...; quit
// ends the night."), each command by its word in the language set up.
std::string undoOrQuit();
std::string overPanelHint();

// What a resumable game's views say at the end, with its newline: "The game is saved in
// 'game.log'. To go on with it: tombala-call --resume game.log", then each of `options`
// (SessionInfo::resumeOptions) after a space; the name and the options in the command written
// by shellWord (shell_word.h), so that nothing reaches the terminal and the shell gives each
// back as one word.
std::string resumeHint(const std::string& logPath, const std::vector<std::string>& options = {});

// The session's refusals and notices, one line each without a newline:
// a command that a game over cannot take ("The game is over: next starts the next game,
// scores ..., undo ..., check N ..., quit ends the night.");
std::string overRefusal();
// a line of more than `limit` bytes;
std::string lineTooLongText(std::size_t limit);
// a number called before, in a manual game;
std::string calledAlreadyText(int number);
// undo before any call;
std::string nothingToUndoText();
// play or drop, and check, in a game without a card file;
std::string noCardsToPlayText();
std::string noCardToCheckText();
// a list that play or drop cannot take, `why` as the list's reader words it ("Nothing
// changes: there is no card 41: ...");
std::string nothingChangesText(std::string_view why);
// play of cards all in play already, or drop of cards none of which is in play;
std::string unchangedText(bool play, const std::vector<int>& cards);
// check of card `card` (from 1) beyond a file of `cardCount` cards.
std::string noSuchCardText(int card, int cardCount);

// The night's texts, one line each without a newline:
// Enter in a game that is over ("The game is over: next starts the next game, scores ...,
// undo ..., quit ends the night.");
std::string nextGameHint();
// next in game `game`, which is not over: type it again to abandon the game;
std::string abandonAskText(int game);
// game `game` abandoned, its prizes kept;
std::string abandonedText(int game);
// the next game begun: "Game 2 begins: First çinko, Second çinko, Tombala.";
std::string gameBeganText(const GameOpening& opening);
// Where game `game` stands in a programme of `games` games: "Game 3 of 6 of the programme.",
// past its end with `repeated` "Game 7 plays the programme's last game again (it has 6).",
// and "Game 3 of 6 of the programme, played for the prizes typed in place of its own." for a
// game opened by `next LIST` (`typed`).
std::string programmeText(int game, int games, bool repeated, bool typed);
// undo at the start of game `game` (2 or later), which never reaches into the game before;
std::string undoStopsText(int game);
// an opening line that the log refused, `error` saying why; the night stays at `game`;
std::string openingNotWrittenText(std::string_view error, int game);
// next with a list that names no prizes, as typed;
std::string unknownPrizesText(std::string_view list);
// a night resumed at game `game` (2 or later): "The night goes on with game 3, after the
// games before it and their scores.".
std::string resumedGameText(int game);

// The timer's notices, one line each without a newline, `every` its seconds between calls and
// `left` the whole seconds to its next one (rounded up):
// pause ("The timer is paused: go calls the next number 8 s after it.");
std::string timerPausedText(int every);
// go ("The timer goes on: the next number in 8 s.");
std::string timerGoesText(int every);
// pause again, and go while it runs;
std::string timerPausedAlreadyText();
std::string timerRunningAlreadyText(long long left);
// pause or go in a game without a timer;
std::string noTimerText();
// a game on a timer opened, new, resumed or the night's next, which waits for go ("The timer
// waits: go starts the calls, a number every 8 s (Enter calls one at once).");
std::string timerWaitsText(int every);
// a claim that held keeping the next call `left` away ("A claim holds the timer: the next
// number in 12 s.").
std::string timerHeldText(long long left);
// The full screen's line of the timer, kept current: "Next number in 4 s", "Held for a claim:
// next in 12 s", "Timer paused: go starts the calls", and the empty text for OFF; at most 36
// columns (TIMER_WIDTH, screen_layout.h) in each language.
std::string timerStatusText(TimerState state, long long left);

// The room's voice at its start: the numbers `numbers` (numbersText) that the recordings of
// `folder` lack ("the recordings in 'voice' have no 4, 7, 12-20; espeak-ng says those
// numbers.", for "Note: ..."); --also-say naming the game's own language `language` (for
// "Error: ...").
std::string recordingsMissingText(const std::string& folder, const std::string& numbers);
std::string sameLanguageTwiceText(Language language);

// again's answers: the last call `number` said again on the room's pages ("The pages say 23
// again."); again before any call of the game; again without the room's pages.
std::string saidAgainText(int number);
std::string nothingToSayAgainText();
std::string noPagesToSpeakText();

// The night's scores after `games` games, line by line without newlines: a title ("The
// night's scores after 3 games:", or "The night's scores so far:" while the last of them is
// `playing`, not over yet), then one line a card that won or made a bogey ("Card 17: First
// çinko in game 1, Corners in game 3, 1 bogey"), or one line saying that no card has won yet.
// Cards named in `names` (Night::names) are shown with their names ("Card 17, Ayşe: ..."), and
// a player's cards (one name under nameKey) make one line, in the order of their lowest cards:
// "Ayşe (cards 3,17): First çinko in game 1 (card 3), Tombala in game 2 (card 17)".
std::vector<std::string> scoresLines(std::span<const CardScore> scores, int games, bool playing,
                                     std::span<const std::string> names = {});

// The answer to a claim, one sentence without a newline, for the host and the card's phone:
// "Card 17's claim holds: first çinko.", "Card 17 has no first çinko: row 2 still needs the
// number 44.", "Card 17 has no Tombala: it still needs the numbers 5, 44 and 51.", "Card 17 has no
// early five: it still needs 2 more numbers.", "Card 17's first çinko came with call 12; the latest
// call is 14: too late.", "Card 17 is not in play.", "The first çinko is won already (card 9).",
// "No prize is open to card 17.", "This game plays for no corners." (the places named as `list`,
// the game's list, orders them).
std::string claimAnswerText(const ClaimJudgement& judgement, const PrizeList& list);

// The host's claim refused before it is judged: in a game that does not play by claims, and
// in a game without a card file.
std::string claimsOffText();
// A phone's claim sent from a page of game `sent` of the night while game `current` is played
// (its page has not followed the next game yet); neither logged nor a bogey.
std::string claimForAnotherGameText(int sent, int current);
std::string noCardToClaimText();
// A phone's claim whose event the log refused (the game stops; the reason stays at the host's).
std::string claimNotSavedText();

// A command of the host or a phone's claim that decide refused, in words: each reason's own
// sentence above (GAME_OVER overRefusal, OVER_NEXT nextGameHint, LIST_UNREAD nothingChangesText
// of `why`, the reason the list did not read, ...). A claim judged (NOT_HELD) is answered by
// claimAnswerText of its judgement instead, and a log's reasons by the log's own texts: given
// either, it says the game is over.
std::string refusalText(const Refused& refused, std::string_view why = {});

// The report of --numbers, line by line with its newlines: what is checked ("Checking 5 calls
// on 40 cards (set K7Q2XM).", or "on 12 of 40 cards" with `inPlay`), each call ("Call 3: 45")
// followed by the prizes it gave, and at the end either the call that won the last prize of
// `list` (as overText says it) and how many numbers after it are not checked, or "No
// Tombala after 5 calls." (for the default list) or "Not every prize is won after 5 calls.".
// `prizes` are those the calls `numbers` gave for `list`, in the order they fell.
std::string claimReport(std::span<const int> numbers, std::span<const Prize> prizes,
                        const PrizeList& list, int cardCount, std::optional<long long> inPlay,
                        const std::string& setCode);

}  // namespace tombala::call
