// What a night allows, command by command, and the events applied to it.
#include "night_fold.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "fail_fast.h"

namespace tombala::call {
namespace {

// A manual game gets a value-initialised CallOrder that says nothing about its calls, so code that
// goes by the order has to look at the mode too.
CallOrder orderOf(const GameOpening& opening) {
  return opening.mode != Mode::MANUAL ? callOrder(opening.seed) : CallOrder{};
}

Decision refuse(Refused refused) { return {{}, std::move(refused), std::nullopt}; }

Decision refuse(Refusal reason) { return refuse(Refused{.reason = reason}); }

// An admitted event is only proposed: nothing in the night changes until it goes through apply.
Decision admit(NightEvent event) { return {{std::move(event)}, std::nullopt, std::nullopt}; }

// A claim judged: its CLAIM when it holds, else refused, with a BOGEY where `bogeys` and the
// card does not have what it claims.
Decision judged(const ClaimJudgement& judgement, bool bogeys) {
  // The judgement goes out with the decision whether or not the claim holds, so the answer can be
  // told in both cases.
  Decision decision{{}, std::nullopt, judgement};
  if (judgement.verdict == ClaimVerdict::HOLDS) {
    // A verdict of HOLDS has to come with a kind, because it is dereferenced here; a bogey passes
    // its kind on as it stands.
    decision.events.push_back(
        NightEvent::of(LogEvent::claim(judgement.card, *judgement.kind, judgement.call)));
    return decision;
  }
  decision.refused = Refused{.reason = Refusal::NOT_HELD};
  // This is the one decision that carries both a refusal and an event: the claim is turned down,
  // yet its BOGEY still has to be applied. A caller must not take `refused` to mean that `events`
  // is empty.
  if (bogeys && judgement.bogey) {
    decision.events.push_back(
        NightEvent::of(LogEvent::bogey(judgement.card, judgement.kind, judgement.call)));
  }
  return decision;
}

// A call of `number` now, as the host asks it: refused once the game is over or when the
// number is called already.
Decision decideCall(const Game& game, int number) {
  // Tested first, so a number already called gets GAME_OVER, not CALLED_ALREADY, once the game has
  // ended.
  if (game.isOver()) return refuse(Refusal::GAME_OVER);
  if (game.isCalled(number))
    return refuse(Refused{.reason = Refusal::CALLED_ALREADY, .number = number});
  return admit(NightEvent::of(LogEvent::call(number)));
}

Decision decideLoggedOpening(const Night& night, const NightEvent& event) {
  const GameOpening& next = event.opening;
  const GameOpening& before = night.opening;
  // Together with the next test this makes the event's `abandons` agree with the game: set exactly
  // when the game before was still running.
  if (event.abandons && night.game.isOver()) return refuse(Refusal::ABANDONED_OVER);
  if (!night.game.isOver() && !event.abandons) {
    return refuse(Refused{
        .reason = Refusal::BEGINS_BEFORE_OVER, .game = next.number, .current = before.number});
  }
  const std::uint64_t seed = before.seed + 1;  // modulo 2^64
  // A random night's seed is not compared, as nothing in the game before determines it. In a
  // seeded night, game 2 with seed 7 can be followed only by game 3 with seed 8.
  if (next.number != before.number + 1 || next.mode != before.mode ||
      (before.mode == Mode::SEED && next.seed != seed)) {
    return refuse(
        Refused{.reason = Refusal::CANNOT_FOLLOW, .game = next.number, .current = before.number});
  }
  return admit(event);
}

// A naming of `cards` (of the file) as `name`: refused where no card's name changes.
Decision decideNaming(const Night& night, const std::vector<int>& cards, const std::string& name) {
  const int count = night.game.cards().size();
  for (const int index : cards) {
    // An index outside the file stops the program instead of giving a refusal, so callers must
    // have checked their cards by now.
    if (index < 0 || index >= count) failFast("decide: a naming of a card not in the file");
  }
  // One card whose name differs is enough, and the event then lists all the cards given; apply
  // passes over those that already have the name. An empty list changes nothing and is refused.
  const bool changes = std::any_of(cards.begin(), cards.end(),
                                   [&](int index) { return night.nameOf(index) != name; });
  if (!changes)
    return refuse(Refused{.reason = Refusal::NAMED_ALREADY, .cards = cards, .name = name});
  return admit(NightEvent::of(LogEvent::naming(cards, name)));
}

Decision decideLogged(const Night& night, const NightEvent& logged) {
  expects(logged.kind() != EventKind::END, "decide: no log holds the night's end");
  if (logged.kind() == EventKind::OPENING) return decideLoggedOpening(night, logged);
  if (logged.kind() == EventKind::NAME) {
    return decideNaming(night, logged.event.cards, logged.event.name);
  }
  const Game& game = night.game;
  const LogEvent& event = logged.event;
  const bool claim = event.kind == EventKind::CLAIM || event.kind == EventKind::BOGEY;
  // An undo may still take back a call of a finished game, and claims may still be made on its
  // calls; other events must wait for the next opening.
  if (game.isOver() && event.kind != EventKind::UNDO && !claim) {
    return refuse(Refusal::AFTER_OVER);
  }
  if (claim && !game.rules().claims) return refuse(Refusal::CLAIM_WITHOUT_CLAIMS);
  // For a claim, `number` is the call it was made at, not a number drawn: after 12 calls a claim
  // at call 12 passes this test and one at call 13 is refused.
  if (claim && event.number > game.callCount()) {
    return refuse(Refused{.reason = Refusal::CLAIM_NOT_MADE, .call = event.number});
  }
  if (claim) expects(event.cards.size() == 1, "decide: a claim names one card");
  // A logged CLAIM is judged again at its own call, not at the latest one. A BOGEY is taken as
  // logged, without a new judgement. The refusal counts cards from 1, the event from 0.
  if (event.kind == EventKind::CLAIM &&
      game.judgeClaim(event.cards.front(), event.prize, event.number).verdict !=
          ClaimVerdict::HOLDS) {
    return refuse(Refused{.reason = Refusal::CLAIM_DOES_NOT_HOLD,
                          .card = event.cards.front() + 1,
                          .call = event.number});
  }
  if (event.kind == EventKind::CALL) {
    const int calls = game.callCount();
    if (game.isCalled(event.number)) {
      return refuse(Refused{.reason = Refusal::CALLED_TWICE, .number = event.number});
    }
    // The count of calls made is also the index of the next one: after 4 calls, order[4] is the
    // fifth number, and a mismatch is reported as call 5.
    const int next = night.order[static_cast<std::size_t>(calls)];
    if (night.opening.mode != Mode::MANUAL && next != event.number) {
      return refuse(Refused{.reason = Refusal::OUT_OF_ORDER,
                            .number = event.number,
                            .call = calls + 1,
                            .expected = next});
    }
  }
  if (event.kind == EventKind::UNDO && game.callCount() == 0) {
    return refuse(Refusal::UNDO_WITHOUT_CALL);
  }
  return admit(logged);
}

// Visitor with one overload for each kind of command, used by decide. It holds references to the
// night and its game, so it must not outlive them, and it only reads: what a command would change
// comes back as events.
struct Decider {
  const Night& night;
  const Game& game = night.game;

  Decision operator()(const CallNumber& command) const { return decideCall(game, command.number); }

  Decision operator()(const CallNext& /*command*/) const {
    expects(night.opening.mode != Mode::MANUAL, "decide: a manual game has no order");
    // Tested before the order is indexed, so a finished game never reads a further number, and the
    // refusal is OVER_NEXT where decideCall would give GAME_OVER.
    if (game.isOver()) return refuse(Refusal::OVER_NEXT);
    return decideCall(game, night.order[static_cast<std::size_t>(game.callCount())]);
  }

  Decision operator()(const UndoCall& /*command*/) const {
    if (game.callCount() > 0) return admit(NightEvent::of(LogEvent::undo()));
    // An undo never reaches back into the game before. With no call made, game 3 answers
    // UNDO_STOPS with its number, while game 1 has nothing behind it and answers NOTHING_TO_UNDO.
    if (night.opening.number > 1) {
      return refuse(Refused{.reason = Refusal::UNDO_STOPS, .game = night.opening.number});
    }
    return refuse(Refusal::NOTHING_TO_UNDO);
  }

  Decision operator()(const ChangePlay& command) const {
    if (game.isOver()) return refuse(Refusal::GAME_OVER);
    if (game.cards().size() == 0) return refuse(Refusal::NO_CARDS);
    if (!command.cards) return refuse(Refusal::LIST_UNREAD);
    std::vector<int> changed;
    for (const int index : *command.cards) {
      // Only cards whose state would change enter the event: dropping {2, 5} when 5 is already out
      // logs a drop of {2}. If none would change, the command is refused with the list as given.
      if (game.isInPlay(index) != command.play) changed.push_back(index);
    }
    if (changed.empty()) {
      return refuse(
          Refused{.reason = Refusal::UNCHANGED, .cards = *command.cards, .play = command.play});
    }
    return admit(NightEvent::of(command.play ? LogEvent::play(std::move(changed))
                                             : LogEvent::drop(std::move(changed))));
  }

  Decision operator()(const HostClaim& command) const {
    const int count = game.cards().size();
    if (!game.rules().claims) return refuse(Refusal::CLAIMS_OFF);
    if (count == 0) return refuse(Refusal::NO_CARD_TO_CLAIM);
    if (command.card < 1 || command.card > count) {
      return refuse(Refused{.reason = Refusal::NO_SUCH_CARD, .card = command.card, .count = count});
    }
    // The host's cards count from 1, so card 1 is index 0. The claim is judged at the latest call,
    // and a failed one leaves no bogey.
    return judged(game.answerClaim(command.card - 1, command.prize, game.callCount()), false);
  }

  Decision operator()(const PhoneClaim& command) const {
    const int count = game.cards().size();
    if (!game.rules().claims) return refuse(Refusal::CLAIMS_OFF);
    // Game 0 skips this test, so such a claim is taken as one of the current game.
    if (command.game != 0 && command.game != night.opening.number) {
      // Sent from a page of a game that has ended: no claim of this game, so no bogey either.
      return refuse(Refused{
          .reason = Refusal::ANOTHER_GAME, .game = command.game, .current = night.opening.number});
    }
    if (command.card < 1 || command.card > count) {
      // The phone's card number may be wider than an int, so it is capped for the refusal:
      // 5000000000 is reported as 2147483647. Past this test the card is at most `count`, so the
      // cast below loses nothing.
      return refuse(Refused{.reason = Refusal::NO_SUCH_CARD,
                            .card = static_cast<int>(std::min<long long>(command.card, INT_MAX)),
                            .count = count});
    }
    return judged(game.answerClaim(static_cast<int>(command.card - 1), command.prize, command.call),
                  true);
  }

  Decision operator()(const NextGame& command) const {
    const bool abandoning = !game.isOver();
    // Only a running game needs the confirmation. After a finished one the flag is ignored and the
    // opening is not marked as abandoning.
    if (abandoning && !command.abandonConfirmed) {
      return refuse(Refused{.reason = Refusal::ABANDON_ASK, .game = night.opening.number});
    }
    return admit(NightEvent::opened(
        nextOpening(night.opening, command.prizes, command.randomSeed, command.money), abandoning));
  }

  Decision operator()(const EndNight& /*command*/) const { return admit(NightEvent::end()); }

  Decision operator()(const NameCards& command) const {
    if (game.cards().size() == 0) return refuse(Refusal::NO_CARDS_TO_NAME);
    if (!command.cards) return refuse(Refusal::NAME_UNREAD);
    return decideNaming(night, *command.cards, command.name);
  }

  Decision operator()(const Logged& command) const { return decideLogged(night, command.event); }

  Decision operator()(const LoggedAbandon& /*command*/) const {
    if (game.isOver()) return refuse(Refusal::ABANDONED_OVER);
    // Neither events nor a refusal: the abandonment is acceptable, but changes nothing by itself.
    return {};
  }
};

}  // namespace

Night::Night(Game current, GameOpening currentOpening, std::vector<GameBefore> before,
             std::vector<int> bogeysSoFar)
    : game(std::move(current)),
      opening(std::move(currentOpening)),
      order(orderOf(opening)),
      earlier(std::move(before)),
      bogeys(std::move(bogeysSoFar)) {
  // Game 3 needs exactly two earlier games. apply keeps this true by adding one record with each
  // opening.
  expects(static_cast<int>(earlier.size()) == opening.number - 1,
          "Night: every game before the current one");
}

const std::string& Night::nameOf(int index) const {
  // Static because a reference is returned. It serves cards with no entry in `names`, which stays
  // empty until the first naming.
  static const std::string none;
  expects(index >= 0, "Night::nameOf: a card's index");
  const auto at = static_cast<std::size_t>(index);
  return at < names.size() ? names[at] : none;
}

Decision decide(const Night& night, const NightCommand& command) {
  if (night.ended) return refuse(Refusal::NIGHT_ENDED);
  return std::visit(Decider{night}, command);
}

EventChange apply(Night& night, const NightEvent& event) {
  expects(!night.ended, "apply: the night has ended");
  switch (event.kind()) {
    case EventKind::OPENING: {
      expects(event.opening.number == night.opening.number + 1,
              "apply: a game opens after the one before");
      // The finished game is recorded before anything below overwrites its opening, prizes, calls
      // or paying cards; moved further down, this would store the new game's data.
      night.earlier.push_back({night.opening, night.game.prizes(), event.abandons,
                               night.game.calls(), night.paying.value_or(std::vector<int>{})});
      night.paying.reset();
      // Reads the cards in play from the old game before replacing it, so cards dropped there stay
      // out in the next one.
      night.game = gameAfter(night.game, event.opening.prizes);
      night.opening = event.opening;
      night.order = orderOf(night.opening);
      EventChange change;
      change.kind = EventKind::OPENING;
      change.opening = night.opening;
      change.abandoned = event.abandons;
      return change;
    }
    case EventKind::NAME: {
      EventChange change;
      change.kind = EventKind::NAME;
      if (night.names.empty())
        night.names.resize(static_cast<std::size_t>(night.game.cards().size()));
      for (const int index : event.event.cards) {
        std::string& name = night.names[static_cast<std::size_t>(index)];
        // The change lists only cards whose name really changed; an index given twice is reported
        // once, as its second turn finds the name already set.
        if (name == event.event.name) continue;
        name = event.event.name;
        change.cards.push_back(index);
      }
      return change;
    }
    case EventKind::END: {
      night.ended = true;
      EventChange change;
      change.kind = EventKind::END;
      return change;
    }
    default: {
      // With a price set, the paying cards are those in play just before a game's first call. They
      // are noted before that call is applied, and later plays or drops leave them alone.
      if (night.price && event.kind() == EventKind::CALL && night.game.callCount() == 0) {
        std::vector<int> paying;
        paying.reserve(static_cast<std::size_t>(night.game.inPlayCount()));
        for (int index = 0; index < night.game.cards().size(); ++index) {
          if (night.game.isInPlay(index)) paying.push_back(index);
        }
        night.paying = std::move(paying);
      }
      // Undoing the only call puts the game back before its start, so the next first call notes
      // the paying cards afresh. The count is read before the undo lowers it.
      if (event.kind() == EventKind::UNDO && night.game.callCount() == 1) night.paying.reset();
      EventChange change = night.game.apply(event.event);
      // Kept for the whole night, not cleared by an opening, and a card is added once for each
      // bogey, which is how nightScores counts them.
      if (event.kind() == EventKind::BOGEY) night.bogeys.push_back(event.event.cards.front());
      return change;
    }
  }
}

}  // namespace tombala::call
