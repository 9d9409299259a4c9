// The caller's loop over the commands of a night's games.
#include "session.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "card_list.h"
#include "command.h"
#include "fail_fast.h"
#include "game_text.h"

namespace tombala::call {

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
    case EventKind::BOGEY:
      view.bogeyMade(game, change.cards.front());
      break;
  }
}

int claimCountsFor(int shown, Wait::Clock::time_point arrived, int latest,
                   std::optional<Wait::Clock::time_point> latestMade) {
  if (shown == latest - 1 && latestMade && arrived <= *latestMade + CLAIM_GRACE) return shown;
  return latest;
}

GameSession::GameSession(Game game, const LogHeader& header, GameLogWriter log, SessionInfo info,
                         std::vector<GameView*> views, NightSoFar night)
    : game_(std::move(game)),
      log_(std::move(log)),
      info_(std::move(info)),
      views_(std::move(views)),
      earlier_(std::move(night.earlier)),
      bogeys_(std::move(night.bogeys)),
      timer_(info_.onTimer() ? info_.rules.every : std::nullopt, info_.rules.claimWait) {
  info_.opening = night.current ? *night.current : firstOpening(header);
  expects(static_cast<int>(earlier_.size()) == info_.opening.number - 1,
          "GameSession: the prizes of every game before the current one");
  if (info_.opening.mode != Mode::MANUAL) order_ = callOrder(info_.opening.seed);
  callTimes_.resize(static_cast<std::size_t>(game_.callCount()));
}

Ending GameSession::run(LineSource& input) {
  show([&](GameView& view) { view.opened(game_, info_); });
  if (!game_.isOver()) timer_.start(clock_(), game_.callCount());
  showTimer();
  const Ending ending = loop(input);
  show([&](GameView& view) { view.closed(game_, ending); });
  if (ending != Ending::FAILED && viewsFailed()) return Ending::FAILED;
  return ending;
}

Ending GameSession::loop(LineSource& input) {
  bool prompt = true;
  for (;;) {
    if (prompt) show([&](GameView& view) { view.waiting(game_); });
    if (viewsFailed()) return Ending::FAILED;
    const InputLine line = input.next(nextWait());
    prompt = true;
    switch (line.kind) {
      case InputLine::Kind::WOKEN: {
        const Woke woke = woken();
        if (woke == Woke::FAILED) return Ending::FAILED;
        prompt = woke == Woke::SHOWN;
        break;
      }
      case InputLine::Kind::LINE:
      case InputLine::Kind::TOO_LONG:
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

Wait GameSession::nextWait() const { return {inbox_ != nullptr ? inbox_->fd() : -1, timer_.due()}; }

GameSession::Woke GameSession::woken() {
  // The claims first: one that holds for the latest call may hold the timer's next call.
  const Woke claims = takePhoneClaims();
  if (claims == Woke::FAILED) return claims;
  const Woke timer = timerDue();
  if (timer == Woke::FAILED) return timer;
  return claims == Woke::SHOWN || timer == Woke::SHOWN ? Woke::SHOWN : Woke::NOTHING;
}

GameSession::Woke GameSession::timerDue() {
  if (game_.isOver() || !timer_.isDue(clock_())) return Woke::NOTHING;
  return callNumber(order_[static_cast<std::size_t>(game_.callCount())]) ? Woke::SHOWN
                                                                         : Woke::FAILED;
}

void GameSession::timerAfter(EventKind kind) {
  if (!timer_.exists()) return;
  if (kind == EventKind::CALL) timer_.called(game_.callCount(), clock_());
  if (kind == EventKind::UNDO) timer_.undone(clock_());
  if (game_.isOver()) timer_.stop();
  showTimer();
}

void GameSession::claimHeld(int call) {
  timer_.claimHeld(call);
  showTimer();
}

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
    const auto left = std::chrono::ceil<std::chrono::seconds>(*timer_.due() - clock_());
    told = timerRunningAlreadyText(std::max<long long>(left.count(), 0));
  }
  show([&](GameView& view) { view.told(told); });
  showTimer();
}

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

GameSession::ClaimDecision GameSession::decideClaim(int index, std::optional<PrizeKind> prize,
                                                    int call, bool phone) const {
  const ClaimJudgement judgement = game_.answerClaim(index, prize, call);
  ClaimDecision decision;
  decision.holds = judgement.verdict == ClaimVerdict::HOLDS;
  decision.message = claimAnswerText(judgement, game_.prizeList());
  if (decision.holds) {
    decision.event = LogEvent::claim(index, *judgement.kind, judgement.call);
  } else if (phone && judgement.bogey) {
    decision.event = LogEvent::bogey(index, judgement.kind, judgement.call);
  }
  return decision;
}

GameSession::Woke GameSession::takePhoneClaims() {
  if (inbox_ == nullptr) return Woke::NOTHING;
  std::vector<PendingClaim> claims = inbox_->take();
  if (claims.empty()) return Woke::NOTHING;
  struct Taken {
    web::ClaimAnswer answer;
    ClaimDecision decision;
    std::optional<EventChange> change;
  };
  std::vector<Taken> taken;
  std::vector<LogEvent> events;
  for (PendingClaim& claim : claims) {
    const web::ClaimRequest& request = claim.request;
    Taken one{std::move(claim.answer), {}, {}};
    if (!game_.rules().claims) {
      one.decision.message = claimsOffText();
    } else if (request.game != 0 && request.game != info_.opening.number) {
      // Sent from a page of a game that has ended: no claim of this game, so no bogey either.
      one.decision.message = claimForAnotherGameText(request.game, info_.opening.number);
    } else if (request.card < 1 || request.card > game_.cards().size()) {
      one.decision.message = noSuchCardText(
          static_cast<int>(std::min<long long>(request.card, INT_MAX)), game_.cards().size());
    } else {
      const int latest = game_.callCount();
      const std::optional<Wait::Clock::time_point> made =
          latest > 0 ? callTimes_[static_cast<std::size_t>(latest - 1)] : std::nullopt;
      const int call = game_.rules().lateClaims
                           ? latest
                           : claimCountsFor(request.call, request.arrived, latest, made);
      one.decision = decideClaim(static_cast<int>(request.card - 1), request.prize, call, true);
      // Applied at once, so that the next claim of the batch sees it (a second card joins).
      if (one.decision.event) {
        one.change = game_.apply(*one.decision.event);
        events.push_back(*one.decision.event);
      }
    }
    taken.push_back(std::move(one));
  }
  if (const Result<Done> written = log_.write(events); !written) {
    error_ = written.error();
    for (Taken& one : taken) one.answer({false, claimNotSavedText()});
    return Woke::FAILED;
  }
  for (Taken& one : taken) {
    one.answer({one.decision.holds, one.decision.message});
    if (one.change && one.change->kind == EventKind::BOGEY) {
      bogeys_.push_back(one.change->cards.front());
      show([&](GameView& view) { showChange(view, game_, *one.change); });
    }
    if (one.change && one.change->kind == EventKind::CLAIM) {
      show([&](GameView& view) { showChange(view, game_, *one.change); });
      // As after the host's claim: the last place won ends the game, and its timer with it.
      timerAfter(one.change->kind);
      claimHeld(one.change->call);
    } else {
      show([&](GameView& view) { view.told(one.decision.message); });
    }
  }
  return Woke::SHOWN;
}

bool GameSession::claim(int card, std::optional<PrizeKind> prize) {
  const int count = game_.cards().size();
  if (!game_.rules().claims) {
    show([](GameView& view) { view.told(claimsOffText()); });
    return true;
  }
  if (count == 0) {
    show([](GameView& view) { view.told(noCardToClaimText()); });
    return true;
  }
  if (card > count) {
    show([&](GameView& view) { view.told(noSuchCardText(card, count)); });
    return true;
  }
  const ClaimDecision decision = decideClaim(card - 1, prize, game_.callCount(), false);
  if (!decision.holds) {
    show([&](GameView& view) { view.told(decision.message); });
    return true;
  }
  if (!apply(*decision.event)) return false;
  claimHeld(decision.event->number);
  return true;
}

bool GameSession::viewsFailed() {
  for (const GameView* view : views_) {
    if (!view->failure().empty()) {
      if (error_.empty()) error_ = view->failure();
      return true;
    }
  }
  return false;
}

bool GameSession::apply(const LogEvent& event) {
  const Result<Done> written = log_.write(event);
  if (!written) {
    error_ = written.error();
    return false;
  }
  const EventChange change = game_.apply(event);
  if (event.kind == EventKind::CALL) callTimes_.emplace_back(clock_());
  if (event.kind == EventKind::UNDO) callTimes_.pop_back();
  show([&](GameView& view) { showChange(view, game_, change); });
  timerAfter(change.kind);
  return true;
}

bool GameSession::execute(const InputLine& line) {
  if (line.kind == InputLine::Kind::TOO_LONG) {
    show([](GameView& view) { view.told(lineTooLongText(MAX_LINE_BYTES)); });
    return true;
  }
  const Command command = parseCommand(line.text, info_.manual);
  const bool over = game_.isOver();
  const bool abandonAsked = std::exchange(abandonAsked_, false);
  switch (command.kind) {
    case CommandKind::NEXT:
      if (over) {
        show([](GameView& view) { view.told(nextGameHint()); });
        return true;
      }
      return callNumber(order_[static_cast<std::size_t>(game_.callCount())]);
    case CommandKind::NUMBER:
      if (over) break;
      if (game_.isCalled(command.number)) {
        show([&](GameView& view) { view.told(calledAlreadyText(command.number)); });
        return true;
      }
      return callNumber(command.number);
    case CommandKind::CHECK:
      check(command.number);
      return true;
    case CommandKind::PLAY:
    case CommandKind::DROP:
      if (over) break;
      return changePlay(command.kind == CommandKind::PLAY, command.list);
    case CommandKind::BOARD:
      show([&](GameView& view) { view.boardShown(game_); });
      return true;
    case CommandKind::UNDO:
      return undo();
    case CommandKind::HELP:
      show([&](GameView& view) { view.helpShown(game_); });
      return true;
    case CommandKind::QUIT:
      quit_ = true;
      return true;
    case CommandKind::NEXT_GAME:
      abandonAsked_ = abandonAsked;
      nextGame(command.list);
      return true;
    case CommandKind::SCORES:
      showScores();
      return true;
    case CommandKind::PAUSE:
    case CommandKind::GO:
      if (over && timer_.exists()) break;
      pauseOrGo(command.kind == CommandKind::PAUSE);
      return true;
    case CommandKind::CLAIM:
      return claim(command.number, command.prize);
    case CommandKind::AGAIN:
      sayAgain();
      return true;
    case CommandKind::REFUSED:
      show([&](GameView& view) { view.told(command.message); });
      return true;
  }
  show([](GameView& view) { view.told(overRefusal()); });
  return true;
}

bool GameSession::callNumber(int number) { return apply(LogEvent::call(number)); }

bool GameSession::undo() {
  if (game_.callCount() == 0 && info_.opening.number > 1) {
    show([&](GameView& view) { view.told(undoStopsText(info_.opening.number)); });
    return true;
  }
  if (game_.callCount() == 0) {
    show([](GameView& view) { view.told(nothingToUndoText()); });
    return true;
  }
  return apply(LogEvent::undo());
}

bool GameSession::changePlay(bool play, const std::string& list) {
  const int count = game_.cards().size();
  if (count == 0) {
    show([](GameView& view) { view.told(noCardsToPlayText()); });
    return true;
  }
  const Result<std::vector<int>> read = parseCardList(list, count);
  if (!read) {
    show([&](GameView& view) { view.told(nothingChangesText(read.error())); });
    return true;
  }
  std::vector<int> changed;
  for (const int index : *read) {
    if (game_.isInPlay(index) != play) changed.push_back(index);
  }
  if (changed.empty()) {
    show([&](GameView& view) { view.told(unchangedText(play, *read)); });
    return true;
  }
  return apply(play ? LogEvent::play(changed) : LogEvent::drop(changed));
}

void GameSession::nextGame(const std::string& list) {
  std::optional<PrizeList> prizes = info_.opening.prizes;
  if (!list.empty()) prizes = parsePrizeList(list);
  if (!prizes) {
    abandonAsked_ = false;
    show([&](GameView& view) { view.told(unknownPrizesText(list)); });
    return;
  }
  const bool abandoning = !game_.isOver();
  if (abandoning && !abandonAsked_) {
    abandonAsked_ = true;
    show([&](GameView& view) { view.told(abandonAskText(info_.opening.number)); });
    return;
  }
  abandonAsked_ = false;
  const std::uint64_t seed = info_.opening.mode == Mode::RANDOM ? randomSeed() : 0;
  GameOpening opening = nextOpening(info_.opening, std::move(*prizes), seed);
  if (const Result<Done> written = log_.writeOpening(opening, abandoning); !written) {
    show([&](GameView& view) {
      view.told(openingNotWrittenText(written.error(), info_.opening.number));
    });
    return;
  }
  earlier_.push_back(game_.prizes());
  game_ = gameAfter(game_, opening.prizes);
  callTimes_.clear();
  info_.opening = std::move(opening);
  order_ = info_.opening.mode != Mode::MANUAL ? callOrder(info_.opening.seed) : CallOrder{};
  show([&](GameView& view) { view.nextGame(game_, info_.opening, abandoning); });
  timer_.start(clock_());
  showTimer();
}

void GameSession::sayAgain() {
  if (info_.pages.empty()) {
    show([](GameView& view) { view.told(noPagesToSpeakText()); });
  } else if (game_.callCount() == 0) {
    show([](GameView& view) { view.told(nothingToSayAgainText()); });
  } else {
    show([&](GameView& view) {
      view.saidAgain(game_);
      view.told(saidAgainText(game_.calls().back()));
    });
  }
}

void GameSession::showScores() {
  std::vector<std::vector<Prize>> games = earlier_;
  games.push_back(game_.prizes());
  const std::vector<CardScore> scores = nightScores(games, bogeys_);
  show([&](GameView& view) {
    view.scoresShown(scores, static_cast<int>(games.size()), !game_.isOver());
  });
}

void GameSession::check(int card) {
  const int count = game_.cards().size();
  if (count == 0) {
    show([](GameView& view) { view.told(noCardToCheckText()); });
  } else if (card > count) {
    show([&](GameView& view) { view.told(noSuchCardText(card, count)); });
  } else {
    show([&](GameView& view) { view.cardShown(game_, card - 1); });
  }
}

}  // namespace tombala::call
