// tombala-call: the command line and the caller's dialogue at the prompt.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "card_source.h"
#include "command.h"
#include "game.h"
#include "game_log.h"
#include "screen.h"
#include "shuffle.h"

namespace {

using namespace tombala::call;

constexpr std::size_t MAX_LOG_BYTES = std::size_t{16} << 20U;
constexpr std::size_t MAX_LINE_BYTES = 4096;

int fail(const std::string& message) {
  std::cout.flush();
  std::cerr << "Error: " << message << "\n";
  return 1;
}

// A mistake on the command line: the message, a hint to --help and status 2.
int usage(const std::string& message) {
  std::cerr << "Error: " << message << "\nRun 'tombala-call --help' for the options.\n";
  return 2;
}

// Text that a POSIX shell reads back as the same single word.
std::string shellWord(const std::string& text) {
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789-_./+=:,") == std::string::npos;
  if (plain) return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Written by the SIGINT handler, which may only use async-signal-safe calls.
std::string gInterruptMessage;  // NOLINT(readability-identifier-naming)

extern "C" void onInterrupt(int /*signal*/) {
  const ssize_t ignored =
      ::write(STDOUT_FILENO, gInterruptMessage.data(), gInterruptMessage.size());
  static_cast<void>(ignored);
  ::_exit(0);
}

std::string resumeText(const std::string& logPath) {
  return "The game is saved in " + logPath + ". To go on with it: tombala-call --resume " +
         shellWord(logPath) + "\n";
}

// One line of standard input without its newline, at most MAX_LINE_BYTES kept; nothing at the
// end of the input.
std::optional<std::string> readLine() {
  std::string line;
  int c = 0;
  bool any = false;
  while ((c = std::cin.get()) != std::char_traits<char>::eof()) {
    any = true;
    if (c == '\n') return line;
    if (line.size() < MAX_LINE_BYTES) line += static_cast<char>(c);
  }
  if (any) return line;
  return std::nullopt;
}

std::string defaultLogName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "tombala-game-%Y-%m-%d-%H%M%S.log", &local);
  return text;
}

// The dialogue of one game, new or resumed.
class Caller {
 public:
  Caller(Game game, const LogHeader& header, GameLogWriter log, std::string logPath)
      : game_(std::move(game)),
        header_(header),
        log_(std::move(log)),
        logPath_(std::move(logPath)),
        order_(header.mode == Mode::MANUAL ? CallOrder{} : callOrder(header.seed)),
        style_(styleForStandardOutput()) {}

  int run() {
    for (;;) {
      if (game_.isOver()) return finish();
      if (style_.terminal) {
        std::cout << (manual() ? "Number drawn (help lists the commands): "
                               : "Enter: next number (help lists the commands): ");
      }
      std::cout.flush();
      const std::optional<std::string> line = readLine();
      if (!line) {
        std::cout << "\nThe input has ended. " << resumeText(logPath_);
        return 0;
      }
      const Command command = parseCommand(*line, manual());
      switch (command.kind) {
        case CommandKind::NEXT:
          if (!callNumber(order_[static_cast<std::size_t>(game_.callCount())])) return 1;
          break;
        case CommandKind::NUMBER:
          if (game_.isCalled(command.number)) {
            std::cout << command.number << " is called already; type the number again.\n";
          } else if (!callNumber(command.number)) {
            return 1;
          }
          break;
        case CommandKind::CHECK:
          check(command.number);
          break;
        case CommandKind::BOARD:
          std::cout << boardText(game_, style_) << countText() << "\n";
          break;
        case CommandKind::UNDO:
          if (!undo()) return 1;
          break;
        case CommandKind::HELP:
          std::cout << helpText(manual());
          break;
        case CommandKind::QUIT:
          std::cout << resumeText(logPath_);
          return 0;
        case CommandKind::REFUSED:
          std::cout << command.message << "\n";
          break;
      }
    }
  }

  // What a resumed game shows before it goes on.
  void showResumed() {
    std::cout << "Resumed: " << countText() << ".\n";
    for (const Prize& prize : game_.prizes()) {
      std::cout << prizeLine(prize, header_.setCode) << " (call " << prize.call << ")\n";
    }
  }

 private:
  bool manual() const { return header_.mode == Mode::MANUAL; }

  std::string countText() const { return std::to_string(game_.callCount()) + " of 90 called"; }

  bool callNumber(int number) {
    std::string error;
    if (!log_.write(LogEvent{number}, error)) {
      fail(error + "; the game stops here, every call announced so far is saved");
      return false;
    }
    const std::vector<Prize> prizes = game_.call(number);
    if (style_.terminal) {
      std::cout << "\x1b[H\x1b[2J"
                << "Number " << number << "    (" << countText() << ")\n\n"
                << bigNumber(number) << "\n"
                << boardText(game_, style_) << "\n";
      for (const Prize& earlier : game_.prizes()) {
        if (earlier.call < game_.callCount()) {
          std::cout << "  (" << prizeLine(earlier, header_.setCode) << ", call " << earlier.call
                    << ")\n";
        }
      }
    } else {
      std::cout << "Call " << game_.callCount() << " of 90: " << number << "\n";
    }
    for (const Prize& prize : prizes) std::cout << prizeLine(prize, header_.setCode) << "\n";
    return true;
  }

  bool undo() {
    if (game_.callCount() == 0) {
      std::cout << "There is no call to take back.\n";
      return true;
    }
    std::string error;
    if (!log_.write(LogEvent{0}, error)) {
      fail(error + "; the game stops here, every call announced so far is saved");
      return false;
    }
    const int number = game_.calls().back();
    const int count = game_.callCount();
    std::vector<Prize> takenBack;
    for (const Prize& prize : game_.prizes()) {
      if (prize.call == count) takenBack.push_back(prize);
    }
    game_.undo();
    std::cout << "Took back call " << count << ": " << number << " (" << countText() << ").\n";
    for (const Prize& prize : takenBack) {
      std::cout << "Taken back: " << prizeLine(prize, header_.setCode) << "\n";
    }
    return true;
  }

  void check(int card) {
    if (game_.cards().size() == 0) {
      std::cout << "This game has no card file, so there is no card to check.\n";
    } else if (card > game_.cards().size()) {
      std::cout << "There is no card " << card << ": the card file holds " << game_.cards().size()
                << " cards.\n";
    } else {
      std::cout << cardText(game_, card - 1, header_.setCode, style_);
    }
  }

  int finish() {
    const bool tombala =
        !game_.prizes().empty() && game_.prizes().back().kind == PrizeKind::TOMBALA;
    std::cout << (tombala ? "Tombala has fallen: the game is over after "
                          : "Every number is called: the game is over after ")
              << game_.callCount() << " calls. The game log is " << logPath_ << ".\n";
    return 0;
  }

  Game game_;
  LogHeader header_;
  GameLogWriter log_;
  std::string logPath_;
  CallOrder order_;
  Style style_;
};

void installInterruptHandler(const std::string& logPath) {
  gInterruptMessage = "\n" + resumeText(logPath);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

// Reads the cards of `path` into `cards`; false after reporting the card file's error.
bool loadCards(const std::string& path, CardSet& cards, std::string& setCode) {
  const CardFileSummary summary =
      readCardFile(path, [&cards](const tombala::cardfile::Card& card) { cards.add(card); });
  if (!summary.error.empty()) {
    fail(summary.error);
    return false;
  }
  setCode = summary.setCode;
  return true;
}

int checkNumbers(const std::string& list, const std::string& cardsPath) {
  std::vector<std::string> texts;
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ',');) texts.push_back(item);
  if (!list.empty() && list.back() == ',') texts.emplace_back();
  std::vector<int> numbers;
  std::vector<bool> seen(NUMBERS + 1, false);
  for (const std::string& text : texts) {
    const Command read = parseCommand(text, true);
    if (read.kind != CommandKind::NUMBER) {
      return fail("--numbers: '" + text + "' is not a number from 1 to 90");
    }
    if (seen[static_cast<std::size_t>(read.number)]) {
      return fail("--numbers: " + std::to_string(read.number) + " is called twice");
    }
    seen[static_cast<std::size_t>(read.number)] = true;
    numbers.push_back(read.number);
  }
  if (numbers.empty()) return fail("--numbers: no number given");
  ClaimCheck claims(numbers);
  const CardFileSummary summary =
      readCardFile(cardsPath, [&claims](const tombala::cardfile::Card& card) { claims.add(card); });
  if (!summary.error.empty()) return fail(summary.error);
  const std::vector<Prize> prizes = claims.prizes();
  std::cout << "Checking " << numbers.size() << " calls on " << summary.cards << " cards (set "
            << summary.setCode << ").\n";
  std::size_t next = 0;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int call = static_cast<int>(i) + 1;
    std::cout << "Call " << call << ": " << numbers[i] << "\n";
    for (; next < prizes.size() && prizes[next].call == call; ++next) {
      std::cout << prizeLine(prizes[next], summary.setCode) << "\n";
      if (prizes[next].kind == PrizeKind::TOMBALA) {
        std::cout << "Tombala has fallen: the game is over after " << call << " calls.";
        if (i + 1 < numbers.size()) {
          std::cout << " The " << numbers.size() - i - 1 << " numbers after it are not checked.";
        }
        std::cout << "\n";
        return 0;
      }
    }
  }
  std::cout << "No Tombala after " << numbers.size() << " calls.\n";
  return 0;
}

int resumeGame(const std::string& logPath, std::string cardsPath) {
  std::ifstream in(logPath, std::ios::binary);
  if (!in) return fail("cannot open the game log '" + logPath + "': " + std::strerror(errno));
  std::string text(MAX_LOG_BYTES + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > MAX_LOG_BYTES) return fail("'" + logPath + "' is too big to be a game log");
  GameLogRead read = readGameLog(text, logPath);
  if (!read.contents) return fail(read.error);
  const GameLogContents& contents = *read.contents;
  const LogHeader& header = contents.header;
  if (!contents.dropped.empty()) {
    std::cerr << "Note: the last line of " << logPath << " (" << contents.dropped
              << ") is dropped; the game goes on from the line before it.\n";
  }

  CardSet cards;
  if (header.cardFile.empty()) {
    if (!cardsPath.empty()) {
      return fail("the game in '" + logPath +
                  "' was started without a card file; resume it "
                  "without one");
    }
  } else {
    if (cardsPath.empty()) cardsPath = header.cardFile;
    std::string setCode;
    if (!loadCards(cardsPath, cards, setCode)) return 1;
    if (setCode != header.setCode) {
      return fail("the card file '" + cardsPath + "' is set " + setCode + ", but the game in '" +
                  logPath + "' was played with set " + header.setCode + " ('" + header.cardFile +
                  "'); give that card file: tombala-call --resume " + shellWord(logPath) +
                  " CARDS");
    }
  }

  Game game(std::move(cards));
  constexpr int HEADER_LINES = 6;
  for (std::size_t i = 0; i < contents.events.size(); ++i) {
    if (game.isOver()) {
      return fail(logPath + ":" + std::to_string(HEADER_LINES + 1 + static_cast<int>(i)) +
                  ": the log goes on after the game was over");
    }
    const LogEvent& event = contents.events[i];
    if (event.number == 0) {
      game.undo();
    } else {
      game.call(event.number);
    }
  }
  std::string error;
  std::optional<GameLogWriter> log = GameLogWriter::resume(logPath, contents.goodLength, error);
  if (!log) return fail(error);
  installInterruptHandler(logPath);
  std::cout << "Game log: " << logPath << "\n";
  Caller caller(std::move(game), header, std::move(*log), logPath);
  caller.showResumed();
  return caller.run();
}

int newGame(const std::string& cardsPath, std::optional<std::uint64_t> seed, bool manual,
            std::string logPath) {
  LogHeader header;
  header.version = TOMBALA_VERSION;
  header.mode = manual ? Mode::MANUAL : seed ? Mode::SEED : Mode::RANDOM;
  header.seed = manual ? 0 : seed ? *seed : randomSeed();
  CardSet cards;
  if (!cardsPath.empty()) {
    std::error_code error;
    header.cardFile = std::filesystem::absolute(cardsPath, error).lexically_normal().string();
    if (error || header.cardFile.find('\n') != std::string::npos) {
      return fail("the card file's name '" + cardsPath + "' cannot be kept in the game log");
    }
    if (!loadCards(cardsPath, cards, header.setCode)) return 1;
  }
  if (logPath.empty()) logPath = defaultLogName();
  std::string error;
  std::optional<GameLogWriter> log = GameLogWriter::create(logPath, header, error);
  if (!log) return fail(error);
  installInterruptHandler(logPath);

  std::cout << "Game log: " << logPath << "\n";
  if (!cardsPath.empty()) {
    std::cout << cards.size() << " cards (set " << header.setCode << ") from " << cardsPath
              << ".\n";
  }
  std::cout << (manual ? "Type each number as it is drawn from the bag"
                       : "Press Enter for each number")
            << "; help lists the commands.\n";
  Caller caller(Game(std::move(cards)), header, std::move(*log), logPath);
  return caller.run();
}

int runProgram(int argc, char** argv) {
  CLI::App app{"Calls the 90 numbers of a Tombala game and checks every card of CARDS."};
  std::string cardsPath;
  std::optional<std::uint64_t> seed;
  bool manual = false;
  std::string logPath;
  std::string resumePath;
  std::string numbers;
  app.add_option("CARDS", cardsPath, "card file written by tombala; every call is checked on it");
  auto* seedOption = app.add_option("--seed", seed, "play the fixed order of seed N");
  auto* manualOption =
      app.add_flag("--manual", manual, "type each number as it is drawn from a bag");
  auto* logOption =
      app.add_option("--log", logPath, "game log to create (default tombala-game-DATE-TIME.log)");
  auto* resumeOption =
      app.add_option("--resume", resumePath, "go on with the game saved in this log");
  auto* numbersOption =
      app.add_option("--numbers", numbers, "print the prizes that these calls give, and exit");
  seedOption->excludes(manualOption);
  resumeOption->excludes(seedOption)->excludes(manualOption)->excludes(logOption);
  numbersOption->excludes(seedOption)
      ->excludes(manualOption)
      ->excludes(logOption)
      ->excludes(resumeOption);
  app.set_version_flag("--version", std::string("tombala-call ") + TOMBALA_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    return usage(error.what());
  }

  if (numbersOption->count() > 0) {
    if (cardsPath.empty()) return usage("--numbers needs a card file to check the numbers against");
    return checkNumbers(numbers, cardsPath);
  }
  if (!resumePath.empty()) return resumeGame(resumePath, cardsPath);
  return newGame(cardsPath, seed, manual, logPath);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return runProgram(argc, argv);
  } catch (const std::exception& error) {
    // Only memory running out gets here: every input fault is reported where it is found.
    return fail(std::string("unexpected failure: ") + error.what());
  }
}
