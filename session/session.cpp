// The caller's loop over the commands of a night's games.
#include "session.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "card_list.h"
#include "command.h"
#include "fail_fast.h"
#include "game_text.h"
#include "messages.h"
#include "name_table.h"
#include "name_text.h"
#include "night_money.h"
#include "priced_prizes.h"

namespace tombala::call {

// Runs a night of games from the host's lines, the phones' claims and the call timer. The loop
// waits for one of these, has decide turn it into events or a refusal, writes the events to the
// log, applies them to the night and passes the changes to the views. A view is shown a change
// after the log has taken it, so a failed write is never shown as done. The night, the times of
// its calls and the timer are shared by all the steps and must move together, which applyEvent and
// showEvent see to.
void showChange(GameView& view, const Game& game, const EventChange& change) {
  switch (change.kind) {
    case EventKind::CALL:
      view.called(game, change.given);
      break;
    case EventKind::UNDO:
      view.undone(game, change.call, change.number, change.takenBack, change.given);
      break;
    case EventKind::PLAY:
      view.played(game, change.cards, change.given);
      break;
    case EventKind::DROP:
      view.dropped(game, change.cards);
      break;
    case EventKind::CLAIM:
      view.claimed(game, change.given);
      break;
    case EventKind::OPENING:
      view.nextGame(game, change.opening, change.abandoned);
      break;
    case EventKind::BOGEY:
      view.bogeyMade(game, change.cards.front());
      break;
    case EventKind::END:
    case EventKind::NAME:
      break;
  }
}

// A claim made on the previous call still counts for that call if it arrived within CLAIM_GRACE of
// the latest one. With call 12 the latest, a claim showing 11 that came in time counts for 11; one
// showing 10, or 11 after the grace, counts for 12. Without a known time for the latest call there
// is no grace.
int claimCountsFor(int shown, Wait::Clock::time_point arrived, int latest,
                   std::optional<Wait::Clock::time_point> latestMade) {
  if (shown == latest - 1 && latestMade && arrived <= *latestMade + CLAIM_GRACE) return shown;
  return latest;
}

namespace {

// The night a session opens on: `game` the current one of the night `header` began and
// `before` went through.
Night nightOf(Game game, const LogHeader& header, NightSoFar before) {
  // A night that was read back names its current opening; otherwise the opening comes from the
  // log's header. This is read before the other parts of `before` are moved out.
  GameOpening opening = before.current ? *before.current : firstOpening(header);
  Night night{std::move(game), std::move(opening), std::move(before.earlier),
              std::move(before.bogeys)};
  night.names = std::move(before.names);
  night.price = header.price;
  night.paying = std::move(before.paying);
  return night;
}

}  // namespace

// The timer is built from info_, not from the parameter, which has been moved from by then; info_
// must therefore be initialised before timer_.
GameSession::GameSession(Game game, const LogHeader& header, GameLogWriter log, SessionInfo info,
                         std::vector<GameView*> views, NightSoFar night)
    : night_(nightOf(std::move(game), header, std::move(night))),
      log_(std::move(log)),
      info_(std::move(info)),
      views_(std::move(views)),
      timer_(info_.onTimer() ? info_.rules.every : std::nullopt, info_.rules.claimWait) {
  info_.opening = night_.opening;
  // This points into the session's own night, so names given later show up through info_ without
  // copying, and the pointer is good only as long as this session stays where it is.
  info_.names = &night_.names;
  // Calls read back from a log have no known time, so each gets an empty entry. The vector keeps
  // one entry per call, which takePhoneClaims relies on when it indexes by call.
  callTimes_.resize(static_cast<std::size_t>(night_.game.callCount()));
}

// The views are opened before anything else is told, and closed last, whatever ended the loop. An
// output that fails during closing still turns a normal ending into FAILED.
Ending GameSession::run(LineSource& input) {
  show([&](GameView& view) {
    view.opened(night_.game, info_);
    view.nightShown(night_);
  });
  if (info_.programme) {
    const int games = static_cast<int>(info_.programme->size());
    const std::string told =
        programmeText(night_.opening.number, games, night_.opening.number > games, false);
    show([&](GameView& view) { view.told(told); });
  }
  // A resumed game may already be over, and then its timer is not started.
  if (!night_.game.isOver()) timer_.start(clock_(), night_.game.callCount());
  showTimer();
  const Ending ending = loop(input);
  show([&](GameView& view) { view.closed(night_.game, ending); });
  if (ending != Ending::FAILED && viewsFailed()) return Ending::FAILED;
  return ending;
}

// Each turn checks the views before waiting, so a broken output ends the session without needing
// another line from the host. An ending is returned from here; the caller tells the views.
Ending GameSession::loop(LineSource& input) {
  bool prompt = true;
  for (;;) {
    if (prompt) show([&](GameView& view) { view.waiting(night_.game); });
    if (viewsFailed()) return Ending::FAILED;
    const InputLine line = input.next(nextWait());
    prompt = true;
    switch (line.kind) {
      case InputLine::Kind::WOKEN: {
        const Woke woke = woken();
        if (woke == Woke::FAILED) return Ending::FAILED;
        // A wake-up that showed nothing leaves the earlier prompt standing, so waiting is not told
        // a second time.
        prompt = woke == Woke::SHOWN;
        break;
      }
      case InputLine::Kind::LINE:
      case InputLine::Kind::TOO_LONG:
        // A failed write is tested before quit_, so a quit whose end could not be logged is
        // reported as FAILED and not as QUIT.
        if (!execute(line)) return Ending::FAILED;
        if (quit_) return Ending::QUIT;
        break;
      case InputLine::Kind::ENDED:
        return Ending::INPUT_ENDED;
      case InputLine::Kind::STOPPED:
        return Ending::STOPPED;
      case InputLine::Kind::FAILED:
        error_ = line.text;
        return Ending::FAILED;
    }
  }
}

// Without an inbox the descriptor is -1, and without a due time the wait has no limit; with
// neither, just the input or a stop signal ends it.
Wait GameSession::nextWait() const { return {inbox_ != nullptr ? inbox_->fd() : -1, timer_.due()}; }

// Both sources are tried on each wake-up, because the wait does not say which of them ended it.
// Either one showing something is enough for a new prompt.
GameSession::Woke GameSession::woken() {
  // The claims first: one that holds for the latest call may hold the timer's next call.
  const Woke claims = takePhoneClaims();
  if (claims == Woke::FAILED) return claims;
  const Woke timer = timerDue();
  if (timer == Woke::FAILED) return timer;
  return claims == Woke::SHOWN || timer == Woke::SHOWN ? Woke::SHOWN : Woke::NOTHING;
}

// The time is checked again here, as the wake-up may have come from the inbox. A due call takes
// the same path as the host's own next command; a refusal also counts as shown, since the views
// were told of it.
GameSession::Woke GameSession::timerDue() {
  if (night_.game.isOver() || !timer_.isDue(clock_())) return Woke::NOTHING;
  return carryOut(CallNext{}) ? Woke::SHOWN : Woke::FAILED;
}

// Called after the event is applied, so the call count and isOver describe the game after the
// change. The stop comes after the other two, so a call that ends the game leaves the timer
// stopped.
void GameSession::timerAfter(EventKind kind) {
  if (!timer_.exists()) return;
  if (kind == EventKind::CALL) timer_.called(night_.game.callCount(), clock_());
  if (kind == EventKind::UNDO) timer_.undone(clock_());
  if (night_.game.isOver()) timer_.stop();
  showTimer();
}

void GameSession::claimHeld(int call) {
  timer_.claimHeld(call);
  showTimer();
}

// Pausing twice or going twice changes nothing and is answered with its own text. The rule's
// interval is read after the check that a timer exists, since there is none to read otherwise.
void GameSession::pauseOrGo(bool pause) {
  if (!timer_.exists()) {
    show([](GameView& view) { view.told(noTimerText()); });
    return;
  }
  const int every = *info_.rules.every;
  std::string told;
  if (pause) {
    told = timer_.pause() ? timerPausedText(every) : timerPausedAlreadyText();
  } else if (timer_.go(clock_())) {
    told = timerGoesText(every);
  } else {
    // Here the timer is already running, so it has a due time. The rest is rounded up to whole
    // seconds, 2.3 s being told as 3, and a due time just passed is told as 0 instead of a
    // negative number.
    const auto left = std::chrono::ceil<std::chrono::seconds>(*timer_.due() - clock_());
    told = timerRunningAlreadyText(std::max<long long>(left.count(), 0));
  }
  show([&](GameView& view) { view.told(told); });
  showTimer();
}

// Compares the state and the due time with what was last shown, so callers may call it freely
// after any step. The due time is a fixed point, not the time left, so the mere passing of time
// does not count as a change.
void GameSession::showTimer() {
  if (!timer_.exists()) return;
  const std::pair shown{timer_.state(), timer_.due()};
  if (timerShown_ == shown) return;
  timerShown_ = shown;
  const Wait::Clock::duration left =
      shown.second ? std::max(*shown.second - clock_(), Wait::Clock::duration::zero())
                   : Wait::Clock::duration::zero();
  show([&](GameView& view) { view.timerChanged(shown.first, left); });
}

// Changes the night and keeps callTimes_ in step with it: a call adds its time, an undo removes
// the last one and a new game starts empty. Events must come through here and not straight through
// call::apply, or claims would be matched with the wrong call's time.
EventChange GameSession::applyEvent(const NightEvent& event) {
  EventChange change = call::apply(night_, event);
  switch (event.kind()) {
    case EventKind::CALL:
      callTimes_.emplace_back(clock_());
      break;
    case EventKind::UNDO:
      callTimes_.pop_back();
      break;
    case EventKind::OPENING:
      callTimes_.clear();
      // info_ was given to the views as the session's facts, so its opening follows the night into
      // the new game.
      info_.opening = night_.opening;
      break;
    default:
      break;
  }
  return change;
}

// Views hear of the event first and get the whole night next; the timer moves last, so its new
// state is told after the change that caused it. A new game starts the timer afresh, while bogeys,
// namings and the night's end leave it alone.
void GameSession::showEvent(const EventChange& change) {
  show([&](GameView& view) {
    showChange(view, night_.game, change);
    view.nightShown(night_);
  });
  switch (change.kind) {
    case EventKind::OPENING:
      timer_.start(clock_());
      showTimer();
      break;
    case EventKind::CLAIM:
      // The last place won ends the game, and its timer with it.
      timerAfter(change.kind);
      claimHeld(change.call);
      break;
    case EventKind::BOGEY:
    case EventKind::END:
    case EventKind::NAME:
      break;
    default:
      timerAfter(change.kind);
      break;
  }
}

// Returns false only when the log could not be written, which ends the session with error_ set. A
// refusal returns true: the host is told and play goes on. `why` carries the reason a list could
// not be read, for the refusal's text.
bool GameSession::carryOut(const NightCommand& command, std::string_view why) {
  const Decision decision = decide(night_, command);
  if (decision.refused) {
    const std::string told = refusalText(*decision.refused, why);
    show([&](GameView& view) { view.told(told); });
    return true;
  }
  // All the events of a decision are written together before the first is applied, so after a
  // failure the night in memory is still the one in the log.
  if (const Result<Done> written = log_.write(std::span(decision.events)); !written) {
    error_ = written.error();
    return false;
  }
  for (const NightEvent& event : decision.events) showEvent(applyEvent(event));
  return true;
}

// Settles a batch in three steps: decide and apply each claim, write all their events at once,
// then show and answer. Each answer waits for the write, so no phone is told it won a prize that
// the log does not hold. If the write fails, every waiting claim is told it was not saved and the
// session ends.
GameSession::Woke GameSession::settleClaims(std::vector<ClaimToSettle> claims) {
  struct Settled {
    web::ClaimAnswer answer;
    bool holds = false;
    std::string message;
    std::vector<EventChange> changes;
  };
  std::vector<Settled> settled;
  std::vector<NightEvent> events;
  for (ClaimToSettle& claim : claims) {
    const Decision decision = decide(night_, claim.command);
    Settled one{std::move(claim.answer), !decision.refused, {}, {}};
    // A claim that was judged is answered with the judgement, whether it holds or not; one refused
    // without a judgement gets the refusal's text.
    one.message = decision.judgement ? claimAnswerText(*decision.judgement, night_.game.prizeList())
                                     : refusalText(*decision.refused);
    // Applied at once, so that the next claim of the batch sees it (a second card joins).
    for (const NightEvent& event : decision.events) {
      one.changes.push_back(applyEvent(event));
      events.push_back(event);
    }
    settled.push_back(std::move(one));
  }
  if (const Result<Done> written = log_.write(std::span(events)); !written) {
    error_ = written.error();
    for (Settled& one : settled) {
      // A claim typed by the host has no answer function, so each one is tested before it is
      // called.
      if (one.answer) one.answer({false, claimNotSavedText()});
    }
    return Woke::FAILED;
  }
  for (Settled& one : settled) {
    // A bogey changes only the night's scores, which the views are told of too.
    for (const EventChange& change : one.changes) {
      // A claim that does not hold can still carry an event, its bogey, and that must reach the
      // views for the scores to be right.
      if (one.holds || change.kind == EventKind::BOGEY) showEvent(change);
    }
    if (!one.holds) {
      show([&](GameView& view) { view.told(one.message); });
    }
    if (one.answer) one.answer({one.holds, one.message});
  }
  return Woke::SHOWN;
}

// Empties the inbox in one go and settles what it held as one batch. An empty inbox gives NOTHING,
// which keeps the prompt as it is.
GameSession::Woke GameSession::takePhoneClaims() {
  if (inbox_ == nullptr) return Woke::NOTHING;
  std::vector<PendingClaim> pending = inbox_->take();
  if (pending.empty()) return Woke::NOTHING;
  std::vector<ClaimToSettle> claims;
  claims.reserve(pending.size());
  const Game& game = night_.game;
  for (PendingClaim& claim : pending) {
    const web::ClaimRequest& request = claim.request;
    // The call it counts for needs the clock, so it is found here; the claims of a batch do
    // not change the calls.
    const int latest = game.callCount();
    // Call n has its time at index n - 1: with 12 calls, the latest is at 11. Before the first
    // call there is no time to look up, and a call read back from the log has an empty one.
    const std::optional<Wait::Clock::time_point> made =
        latest > 0 ? callTimes_[static_cast<std::size_t>(latest - 1)] : std::nullopt;
    // Where the rules allow late claims, no grace is needed and each claim counts for the latest
    // call.
    const int call = game.rules().lateClaims
                         ? latest
                         : claimCountsFor(request.call, request.arrived, latest, made);
    claims.push_back(
        {PhoneClaim{request.card, request.prize, request.game, call}, std::move(claim.answer)});
  }
  return settleClaims(std::move(claims));
}

// Keeps an error that is already set, so that the first cause is the one reported.
bool GameSession::viewsFailed() {
  for (const GameView* view : views_) {
    if (!view->failure().empty()) {
      if (error_.empty()) error_ = view->failure();
      return true;
    }
  }
  return false;
}

// Returns false only if the session must end in failure; refusals and unreadable lines return
// true. Cases that break out of the switch end at the refusal for a game that is over.
bool GameSession::execute(const InputLine& line) {
  if (line.kind == InputLine::Kind::TOO_LONG) {
    show([](GameView& view) { view.told(lineTooLongText(MAX_LINE_BYTES)); });
    return true;
  }
  const Command command = parseCommand(line.text, info_.manual);
  const bool over = night_.game.isOver();
  // The question about abandoning a game holds just for the command right after it. It is cleared
  // here for each command parsed, and the next-game case puts it back, so typing something else in
  // between means being asked again.
  const bool abandonAsked = std::exchange(abandonAsked_, false);
  switch (command.kind) {
    case CommandKind::NEXT:
      return carryOut(CallNext{});
    case CommandKind::NUMBER:
      return carryOut(CallNumber{command.number});
    case CommandKind::CHECK:
      check(command.number);
      return true;
    case CommandKind::PLAY:
    case CommandKind::DROP: {
      const int count = night_.game.cards().size();
      std::optional<std::vector<int>> cards;
      std::string why;
      // The list can be read only against a known number of cards. Without cards, or with a list
      // that does not parse, `cards` stays unset and decide gets to refuse the command, with `why`
      // for the second case.
      if (count > 0) {
        Result<std::vector<int>> read = parseCardList(command.list, count);
        if (read) {
          cards = std::move(*read);
        } else {
          why = read.error();
        }
      }
      return carryOut(ChangePlay{command.kind == CommandKind::PLAY, std::move(cards)}, why);
    }
    case CommandKind::BOARD:
      show([&](GameView& view) { view.boardShown(night_.game); });
      return true;
    case CommandKind::UNDO:
      return carryOut(UndoCall{});
    case CommandKind::HELP:
      show([&](GameView& view) { view.helpShown(night_.game); });
      return true;
    case CommandKind::QUIT:
      // Set before the end is logged; the loop looks at it only if that write succeeded. The
      // account is shown first, while the session still has something to tell.
      quit_ = true;
      if (const std::optional<NightAccount> account = accountOf(night_)) {
        std::vector<std::string> lines =
            accountLines(*account, info_.currency, messagesLanguage(), night_.names);
        lines.push_back(nightAccountText(*account, info_.currency, messagesLanguage()));
        show([&](GameView& view) { view.moneyShown(lines); });
      }
      return carryOut(EndNight{});
    case CommandKind::NEXT_GAME:
      abandonAsked_ = abandonAsked;
      nextGame(command.list);
      return true;
    case CommandKind::SCORES:
      showScores();
      return true;
    case CommandKind::PAUSE:
    case CommandKind::GO:
      // In a game that is over, pause and go get the refusal for a finished game; without a timer
      // they go on to pauseOrGo, which says that there is none.
      if (over && timer_.exists()) break;
      pauseOrGo(command.kind == CommandKind::PAUSE);
      return true;
    case CommandKind::CLAIM: {
      // The host's claim goes through the same settling as the phones', as a batch of one with no
      // answer function, and counts without a check of when it arrived.
      std::vector<ClaimToSettle> claim;
      claim.push_back({HostClaim{command.number, command.prize}});
      return settleClaims(std::move(claim)) != Woke::FAILED;
    }
    case CommandKind::AGAIN:
      sayAgain();
      return true;
    case CommandKind::NAME:
      return name(command.list);
    case CommandKind::REFUSED:
      show([&](GameView& view) { view.told(command.message); });
      return true;
  }
  show([](GameView& view) { view.told(overRefusal()); });
  return true;
}

// Picks the prizes in this order: a list the host typed, else the programme's next game, else the
// current game's prizes and money again. With game 2 running and no list, the programme is asked
// for game 3.
void GameSession::nextGame(const std::string& list) {
  PricedPrizes prizes{night_.opening.prizes, night_.opening.money};
  bool repeated = false;
  if (list.empty() && info_.programme) {
    const ProgrammeGame next = programmeGame(*info_.programme, night_.opening.number + 1);
    prizes = next.game.prizes;
    repeated = next.repeated;
    const bool anyMoney =
        std::any_of(prizes.money.begin(), prizes.money.end(),
                    [](const PrizeMoney& money) { return money.form != PrizeMoney::Form::NONE; });
    // Money entries that are all NONE are dropped, as an empty list is how a game without money is
    // kept; paidGame tests for exactly that.
    if (!anyMoney) prizes.money.clear();
  }
  if (!list.empty()) {
    Result<PricedPrizes> read = parsePricedPrizes(list, night_.price.has_value());
    if (!read) {
      // A list that cannot be read also withdraws the pending question, so the next attempt has to
      // ask about abandoning again.
      abandonAsked_ = false;
      // A list with an equals sign was meant to set amounts, so the reader's own error is shown;
      // otherwise the host is told the prizes are unknown.
      const std::string told = list.find('=') != std::string::npos
                                   ? nothingChangesText(read.error())
                                   : unknownPrizesText(list);
      show([&](GameView& view) { view.told(told); });
      return;
    }
    prizes = std::move(*read);
    const bool anyMoney =
        std::any_of(prizes.money.begin(), prizes.money.end(),
                    [](const PrizeMoney& money) { return money.form != PrizeMoney::Form::NONE; });
    if (!anyMoney) prizes.money.clear();
  }
  // A new seed is drawn for a random game alone; other modes pass 0.
  const std::uint64_t seed = night_.opening.mode == Mode::RANDOM ? randomSeed() : 0;
  const Decision decision = decide(
      night_, NextGame{std::move(prizes.prizes), seed, abandonAsked_, std::move(prizes.money)});
  abandonAsked_ = false;
  if (decision.refused) {
    // Being refused with ABANDON_ASK is the question itself. Repeating the command at once then
    // carries a true flag into decide, which is how the host confirms.
    abandonAsked_ = decision.refused->reason == Refusal::ABANDON_ASK;
    const std::string told = refusalText(*decision.refused);
    show([&](GameView& view) { view.told(told); });
    return;
  }
  // Unlike in carryOut, a failed write here does not end the session: nothing has been applied, so
  // the host is told and the current game stays.
  if (const Result<Done> written = log_.write(std::span(decision.events)); !written) {
    show([&](GameView& view) {
      view.told(openingNotWrittenText(written.error(), night_.opening.number));
    });
    return;
  }
  for (const NightEvent& event : decision.events) showEvent(applyEvent(event));
  if (info_.programme) {
    // Read after the events are applied, so the number is the new game's.
    const std::string told = programmeText(
        night_.opening.number, static_cast<int>(info_.programme->size()), repeated, !list.empty());
    show([&](GameView& view) { view.told(told); });
  }
}

// Names cards and tells the host the outcome itself, as showChange passes no event for a naming.
// Returns false only on a failed write.
bool GameSession::name(const std::string& text) {
  const int count = night_.game.cards().size();
  // Stays empty if there are no cards or the text cannot be read. The steps after decide use
  // `naming`, so they count on decide refusing such an empty command.
  NameCards command;
  std::string why;
  std::optional<Naming> naming;
  if (count > 0) {
    Result<Naming> read = parseNaming(text, count);
    if (read) {
      naming = std::move(*read);
      command = {naming->cards, naming->name};
    } else {
      why = read.error();
    }
  }
  const Decision decision = decide(night_, command);
  if (decision.refused) {
    // Giving cards the name they already have is told as a naming that changed no card, hence the
    // empty list, and not as an error.
    const std::string told = decision.refused->reason == Refusal::NAMED_ALREADY
                                 ? namingText(*naming, {})
                                 : refusalText(*decision.refused, why);
    show([&](GameView& view) { view.told(told); });
    return true;
  }
  if (const Result<Done> written = log_.write(std::span(decision.events)); !written) {
    error_ = written.error();
    return false;
  }
  for (const NightEvent& event : decision.events) {
    const EventChange change = applyEvent(event);
    showEvent(change);
    const std::string told = namingText(*naming, change.cards);
    show([&](GameView& view) { view.told(told); });
  }
  return true;
}

// Speaking is done by the room's pages, so without any the host is told so. The call count is
// checked before calls().back(), which needs at least one call.
void GameSession::sayAgain() {
  if (info_.pages.empty()) {
    show([](GameView& view) { view.told(noPagesToSpeakText()); });
  } else if (night_.game.callCount() == 0) {
    show([](GameView& view) { view.told(nothingToSayAgainText()); });
  } else {
    show([&](GameView& view) {
      view.saidAgain(night_.game);
      view.told(saidAgainText(night_.game.calls().back()));
    });
  }
}

// Scores cover the earlier games and the current one, finished or not: two earlier games give a
// count of 3. The money follows in a night with a price, and comes after the scores because that
// is the order views expect.
void GameSession::showScores() {
  std::vector<std::vector<Prize>> games;
  for (const GameBefore& before : night_.earlier) games.push_back(before.prizes);
  games.push_back(night_.game.prizes());
  const std::vector<CardScore> scores = nightScores(games, night_.bogeys);
  show([&](GameView& view) {
    view.scoresShown(scores, static_cast<int>(games.size()), !night_.game.isOver());
  });
  if (const std::optional<NightAccount> account = accountOf(night_)) {
    const std::vector<std::string> lines =
        accountLines(*account, info_.currency, messagesLanguage(), night_.names);
    show([&](GameView& view) { view.moneyShown(lines); });
  }
}

// Hosts count cards from 1 and the views from 0, so card 7 is shown as index 6. Looking at a card
// changes nothing and is not logged.
void GameSession::check(int card) {
  const int count = night_.game.cards().size();
  if (count == 0) {
    show([](GameView& view) { view.told(noCardToCheckText()); });
  } else if (card > count) {
    show([&](GameView& view) { view.told(noSuchCardText(card, count)); });
  } else {
    show([&](GameView& view) { view.cardShown(night_.game, card - 1); });
  }
}

}  // namespace tombala::call
