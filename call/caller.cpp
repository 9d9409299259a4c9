// A new game, a resumed one and the claim check: reading what they need, then the session
// over the views that fit standard output.
#include "caller.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "amount.h"
#include "card_list.h"
#include "card_source.h"
#include "claim_inbox.h"
#include "command.h"
#include "error_report.h"
#include "fail_fast.h"
#include "fd_line_source.h"
#include "game.h"
#include "game_log.h"
#include "game_text.h"
#include "log_cards.h"
#include "machine_address.h"
#include "messages.h"
#include "name_table.h"
#include "plain_view.h"
#include "programme.h"
#include "screen_view.h"
#include "secret_file.h"
#include "session.h"
#include "speech.h"
#include "stop_signal.h"
#include "text_convert.h"
#include "web_view.h"
#include "wording.h"

namespace tombala::call {
namespace {

int fail(const std::string& message) { return reportFailure(message); }

// A mistake on the command line that only the card file shows.
int mistake(const std::string& message) { return reportMistake("tombala-call", message); }

std::string defaultLogName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "tombala-game-%Y-%m-%d-%H%M%S.log", &local);
  return text;
}

// The secret of the keys of the card file `cards` (as given) of set `setCode` into `info`, when
// its secret file exists; a damaged one, or one of another set, is the error returned.
Result<Done> readKeys(const std::string& cards, const std::string& setCode, SessionInfo& info) {
  try {
    info.keySecret = keys::readSecretFile(keys::secretFileFor(cards), setCode);
  } catch (const keys::KeyError& error) {
    return Failure{error.what()};
  }
  return Done{};
}

// The room's server of a game and what it needs: the voice it speaks with and the inbox its
// thread hands claims into, each made before the server and gone after it.
struct Room {
  std::unique_ptr<speech::Speaker> speaker;
  ClaimInbox inbox;
  std::unique_ptr<WebView> web;
  std::vector<std::string> addresses;  // to announce: what the guests open
  std::string joinNote;                // to announce: why phones cannot reach it, or empty
};

// Starts `room`'s server for --serve, listening before the game and before anything is
// written to its log, or returns why it cannot listen. `history` is what a resumed game went
// through.
Result<Done> openRoom(const CallRequest& request, const Game& game, const LogHeader& header,
                      const SessionInfo& info, const LoadedGame* history, Room& room) {
  speech::Voice voice;
  if (request.voiceRate) voice.rate = *request.voiceRate;
  if (request.alsoSay == messagesLanguage())
    return Failure{sameLanguageTwiceText(*request.alsoSay)};
  voice.alsoSay = request.alsoSay;
  if (!request.voice.empty()) {
    try {
      voice.recordings =
          std::make_shared<const speech::Recordings>(speech::loadRecordings(request.voice));
    } catch (const speech::RecordingError& failure) {
      return Failure{failure.what()};
    }
    if (const std::vector<int> missing = voice.recordings->missing(); !missing.empty()) {
      reportNote(recordingsMissingText(request.voice, speech::numbersText(missing)));
    }
  }
  try {
    room.speaker = std::make_unique<speech::Speaker>(std::move(voice));
  } catch (const std::runtime_error& failure) {
    reportNote(notSpokenText(failure.what()));
  }
  web::ServerOptions options;
  options.port = request.serve->port;
  options.game = gameName(header);
  options.claims = info.rules.claims && info.keySecret.has_value();
  options.selfMarking = info.rules.marking == Marking::SELF;
  options.publicUrl = request.publicUrl;
  if (request.maxConnections) options.maxConnections = *request.maxConnections;
  try {
    // A host name stands for the address it has at this start, not the one it had before.
    options.address = web::resolveServeAddress(*request.serve);
  } catch (const web::ServeError& failure) {
    return Failure{failure.what()};
  }
  // Behind a proxy the guests open its address, and the server listens on loopback on purpose.
  const bool behindProxy = !options.publicUrl.empty();
  room.addresses = behindProxy ? std::vector<std::string>{options.publicUrl + "/"}
                               : addressesToOpen(options.address, options.port);
  const bool everywhere = options.address == "0.0.0.0" || options.address == "::";
  // The same address as tombala-sheet --room :PORT prints on the cards (machine_address.h).
  if (everywhere && !behindProxy) {
    options.joinUrl = joinAddress(options.address, options.port) + "card";
  }
  if (web::isLoopbackAddress(options.address) && !behindProxy) {
    options.joinNote = web::loopbackNote(options.port);
  }
  room.joinNote = options.joinNote;
  try {
    web::ClaimDesk desk;
    if (options.claims) {
      desk =
          claimDesk(*info.keySecret, info.setCode, game.cards().size(), room.inbox, options.game);
    }
    room.web =
        std::make_unique<WebView>(options, info.setCode, room.speaker.get(), std::move(desk));
  } catch (const web::ServeError& failure) {
    return Failure{failure.what()};
  }
  if (history != nullptr) room.web->setHistory(game.cards(), *history);
  return Done{};
}

// Announces the pages of `room`, served, and keeps them in `info`.
void announceRoom(const Room& room, SessionInfo& info) {
  std::cout << roomPagesHeading() << "\n";
  for (const std::string& address : room.addresses) std::cout << "  " << address << "\n";
  std::cout << std::flush;
  if (!room.joinNote.empty()) reportNote(room.joinNote);
  info.pages = room.addresses;
}

// Adds the card of each bogey of `events` to `bogeys`.
void addBogeys(const std::vector<LogEvent>& events, std::vector<int>& bogeys) {
  for (const LogEvent& event : events) {
    if (event.kind == EventKind::BOGEY) bogeys.push_back(event.cards.front());
  }
}

// Makes `info`'s secret for a game by claims when it has none: with --new-keys the secret file
// of the card file `cards` (keepSecretFile: a new one, announced on standard error, or the one
// another run put in place meanwhile); else the error returned.
Result<Done> keysForClaims(const std::string& cards, bool newKeys, SessionInfo& info) {
  if (info.keySecret) return Done{};
  if (!newKeys) {
    return Failure{
        fill(tr("no keys were printed for {1}: print them with tombala-sheet --keys, or give "
                "--new-keys for a room with phones only"),
             {tombala::quoted(cards)})};
  }
  const std::string path = keys::secretFileFor(cards);
  bool made = false;
  try {
    const keys::KeptSecret kept = keys::keepSecretFile(path, info.setCode);
    info.keySecret = kept.secret;
    made = kept.made;
  } catch (const keys::KeyError& error) {
    return Failure{error.what()};
  }
  if (!made) return Done{};
  reportNote(madeSecretFileText(path, cards));
  return Done{};
}

// Adds to `again` (SessionInfo::resumeOptions) what a served room takes anew at each start and
// the log does not keep, as `room` gives it.
void sayRoomOptionsAgain(const CallRequest& room, std::vector<std::string>& again) {
  if (!room.serve) return;
  if (!room.publicUrl.empty()) again.insert(again.end(), {"--public-url", room.publicUrl});
  if (room.maxConnections) {
    again.insert(again.end(), {"--max-connections", std::to_string(*room.maxConnections)});
  }
  if (!room.voice.empty()) again.insert(again.end(), {"--voice", room.voice});
  if (room.voiceRate) again.insert(again.end(), {"--voice-rate", std::to_string(*room.voiceRate)});
  if (room.alsoSay) {
    again.insert(again.end(), {"--also-say", std::string(languageName(*room.alsoSay))});
  }
}

// Runs the game at the prompt over the views that fit standard output, and `room`'s server
// when it has one (opened by openRoom, announced here); returns the status. `history` is the
// night a resumed game is the current one of.
int play(Game game, const LogHeader& header, GameLogWriter log, SessionInfo info, Room& room,
         const LoadedGame* history = nullptr, std::vector<std::string> names = {}) {
  WebView* web = room.web.get();
  if (web != nullptr) announceRoom(room, info);
  catchStopSignals();
  Ending ending = Ending::QUIT;
  std::string error;
  {
    std::unique_ptr<ScreenView> screen = ScreenView::open();
    PlainView plain(STDOUT_FILENO, ::isatty(STDOUT_FILENO) == 1);
    FdLineSource lines(STDIN_FILENO);
    std::vector<GameView*> views{screen ? static_cast<GameView*>(screen.get()) : &plain};
    if (web != nullptr) views.push_back(web);
    LineSource* input = screen ? static_cast<LineSource*>(screen.get()) : &lines;
    NightSoFar night;
    night.names = std::move(names);
    if (history != nullptr) {
      night.names = history->names;
      night.paying = history->paying;
      night.current = history->opening;
      for (const PlayedGame& played : history->earlier) {
        night.earlier.push_back(
            {played.opening, played.prizes, played.abandoned, played.calls, played.paying});
        addBogeys(played.events, night.bogeys);
      }
      addBogeys(history->events, night.bogeys);
    }
    GameSession session(std::move(game), header, std::move(log), info, views, std::move(night));
    if (web != nullptr && info.rules.claims) session.takeClaims(room.inbox);
    ending = session.run(*input);
    error = session.error();
  }
  if (ending == Ending::FAILED) {
    fail(gameStopsText(error));
    std::cerr << resumeHint(info.logPath, info.resumeOptions);
    return 1;
  }
  if (ending == Ending::STOPPED) endBySignal(stopSignal());
  return 0;
}

}  // namespace

int newGame(const CallRequest& request) {
  LogHeader header;
  header.version = TOMBALA_VERSION;
  header.mode = request.manual ? Mode::MANUAL : request.seed ? Mode::SEED : Mode::RANDOM;
  header.seed = request.manual ? 0 : request.seed ? *request.seed : randomSeed();
  header.game = newGameName();
  header.prizes = request.prizes;
  header.money = request.money;
  header.price = request.price;
  header.currency = request.currency;
  header.language = messagesLanguage();
  header.rules = request.rules;
  if (!request.noServe) header.serve = request.serve;
  CardSet cards;
  if (!request.cards.empty()) {
    Result<LoadedCards> read = loadCards(request.cards);
    if (!read) return fail(read.error());
    cards = std::move(read->cards);
    header.setCode = read->setCode;
    // The file that was read, whatever links and ".." led to it, for --resume to read again.
    std::error_code failure;
    header.cardFile = std::filesystem::canonical(request.cards, failure).string();
    if (failure || header.cardFile.find('\n') != std::string::npos) {
      return fail(fill(tr("the card file's name {1} cannot be kept in the game log"),
                       {tombala::quoted(request.cards)}));
    }
    if (request.play) {
      Result<std::vector<int>> list = parseCardList(*request.play, cards.size());
      if (!list) return mistake("--play: " + list.error());
      header.inPlay = std::move(*list);
    }
  }
  if (!request.games.empty()) {
    std::ifstream in(request.games, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
      return mistake(fill(tr("--games: cannot read {1}"), {tombala::quoted(request.games)}));
    }
    Result<Programme> programme = parseProgramme(text, header.price.has_value());
    if (!programme) {
      return mistake("--games: " + tombala::printableText(request.games) + ": " +
                     programme.error());
    }
    const PricedPrizes& first = programme->front().prizes;
    header.prizes = first.prizes;
    header.money.clear();
    for (const PrizeMoney& money : first.money) {
      if (money.form != PrizeMoney::Form::NONE) header.money = first.money;
    }
    header.programme = std::move(*programme);
  }
  std::vector<std::string> names;
  if (!request.names.empty()) {
    Result<NameTable> table = readNamesFile(request.names, cards.size());
    if (!table) return mistake("--names: " + table.error());
    names = std::move(*table).takeNames();
    // A file of empty lines alone names no one: the night is one without names.
    if (std::all_of(names.begin(), names.end(),
                    [](const std::string& name) { return name.empty(); })) {
      names.clear();
    }
  }
  const std::string logPath = request.log.empty() ? defaultLogName() : request.log;
  SessionInfo info{logPath, request.cards, header.setCode, request.manual, false, {}};
  info.rules = header.rules;
  info.currency = header.currency.value_or(std::string(defaultCurrency(messagesLanguage())));
  info.programme = header.programme;
  sayRoomOptionsAgain(request, info.resumeOptions);
  if (!request.cards.empty()) {
    if (const Result<Done> done = readKeys(request.cards, header.setCode, info); !done) {
      return fail(done.error());
    }
  }
  if (header.rules.claims) {
    if (const Result<Done> done = keysForClaims(request.cards, request.newKeys, info); !done) {
      return fail(done.error());
    }
  }
  Game game = startGame(std::move(cards), header.inPlay, header.prizes, header.rules);
  // The room listens before the log is made, so that a game that cannot be served leaves none.
  Room room;
  if (request.serve) {
    if (const Result<Done> done = openRoom(request, game, header, info, nullptr, room); !done) {
      return fail(done.error());
    }
  }
  Result<GameLogWriter> log = GameLogWriter::create(logPath, header);
  if (!log) return fail(log.error());
  if (const Result<Done> written = log->writeNamings(names); !written) {
    return fail(written.error());
  }
  return play(std::move(game), header, std::move(*log), std::move(info), room, nullptr,
              std::move(names));
}

int resumeGame(const CallRequest& request) {
  const std::string& logPath = request.resume;
  Result<OpenedLog> opened = GameLogWriter::open(logPath);
  if (!opened) return fail(opened.error());
  GameLogWriter* log = &opened->log;
  std::string cardFile;
  const std::string option = "--resume";
  const CardLoader loader = logCardLoader(option, logPath, request.cards, cardFile);
  Result<LoadedGame> load = loadGameLog(opened->text, logPath, loader);
  if (!load) return fail(load.error());
  LoadedGame& loaded = *load;
  // What only a served room takes needs one.
  if (!request.serve && !loaded.header.serve &&
      (!request.publicUrl.empty() || request.maxConnections)) {
    // TRANSLATORS: {1} is the option, as --public-url; {2} the game log's name.
    return mistake(fill(tr("{1} needs --serve: the game in {2} was played without the room's "
                           "server"),
                        {request.publicUrl.empty() ? "--max-connections" : "--public-url",
                         tombala::quoted(logPath)}));
  }
  const LogHeader& header = loaded.header;
  // The room as it was, but for what the command line gives anew.
  if (!request.language && header.language) setUpMessages(*header.language);
  CallRequest served = request;
  if (request.noServe) {
    served.serve.reset();
  } else if (!request.serve) {
    served.serve = header.serve;
  }
  SessionInfo info{logPath, cardFile, header.setCode, header.mode == Mode::MANUAL, true, {}};
  info.rules = header.rules;
  info.currency = header.currency.value_or(std::string(defaultCurrency(messagesLanguage())));
  info.programme = header.programme;
  if (!cardFile.empty()) {
    if (const Result<Done> done = readKeys(cardFile, header.setCode, info); !done) {
      return fail(done.error());
    }
  }
  if (header.rules.claims) {
    if (const Result<Done> done = keysForClaims(cardFile, false, info); !done) {
      return fail(done.error());
    }
  }
  std::vector<std::string>& again = info.resumeOptions;
  if (served.serve != header.serve) {
    if (served.serve) {
      again.insert(again.end(), {"--serve", web::formatServeAddress(*served.serve)});
    } else {
      again.emplace_back("--no-serve");
    }
  }
  if (request.language && request.language != header.language) {
    again.insert(again.end(), {"--lang", std::string(languageName(*request.language))});
  }
  sayRoomOptionsAgain(served, again);
  std::error_code unknown;
  if (!request.cards.empty() &&
      std::filesystem::canonical(request.cards, unknown).string() != header.cardFile) {
    again.push_back(request.cards);
  }
  Room room;
  if (served.serve) {
    if (const Result<Done> done = openRoom(served, loaded.game, header, info, &loaded, room);
        !done) {
      return fail(done.error());
    }
  }
  // Only now that nothing can refuse the resume: a log it refused is left as it was.
  if (!loaded.dropped.empty()) {
    reportNote(lastLineDroppedText(logPath, loaded.dropped));
    if (const Result<Done> cut = log->cutTo(loaded.goodLength); !cut) return fail(cut.error());
  }
  return play(std::move(loaded.game), header, std::move(*log), std::move(info), room, &loaded);
}

int checkNumbers(const CallRequest& request) {
  const std::vector<int>& numbers = request.numbers;
  // The list's form is checked before the cards are read, its cards once their count is known.
  CardList inPlay;
  if (request.play) {
    Result<CardList> list = parseCardRanges(*request.play, INT_MAX);
    expects(static_cast<bool>(list), "checkNumbers: --play's form is checked on the command line");
    inPlay = std::move(*list);
  }
  ClaimCheck claims(numbers, request.prizes);
  int index = 0;
  const Result<CardFileSummary> read = readCardFile(request.cards, [&](const cardfile::Card& card) {
    const int at = index++;
    claims.add(card, !request.play || inPlay.contains(at));
  });
  if (!read) return fail(read.error());
  const CardFileSummary& summary = *read;
  if (request.play && inPlay.highest() >= summary.cards) {
    return mistake("--play: " +
                   noSuchCard(static_cast<std::uint64_t>(inPlay.highest()) + 1, summary.cards));
  }
  std::cout << claimReport(numbers, claims.prizes(), request.prizes, summary.cards,
                           request.play ? std::optional<long long>(inPlay.size()) : std::nullopt,
                           summary.setCode);
  return std::cout.flush() ? 0 : fail(standardOutputFailure(errno));
}

}  // namespace tombala::call
