// The screens' state of a night, and its JSON for the state frame.
#include "screen_state.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tombala::call {
namespace {

void addOnce(std::vector<int>& news, int place) {
  if (std::find(news.begin(), news.end(), place) == news.end()) news.push_back(place);
}

std::vector<int> printed(const std::vector<int>& cards) {
  std::vector<int> numbers;
  numbers.reserve(cards.size());
  for (const int index : cards) numbers.push_back(index + 1);
  return numbers;
}

const char* endId(GameEnd end) {
  switch (end) {
    case GameEnd::OVER:
      return "over";
    case GameEnd::ABANDONED:
      return "abandoned";
    case GameEnd::NIGHT_OVER:
      return "night-over";
    case GameEnd::PLAYING:
      break;
  }
  return "playing";
}

const char* timerId(TimerState timer) {
  switch (timer) {
    case TimerState::RUNNING:
      return "running";
    case TimerState::PAUSED:
      return "paused";
    case TimerState::HELD:
      return "held";
    case TimerState::OFF:
      break;
  }
  return "off";
}

}  // namespace

ScreenState screenState(const Game& game, const NightShown& night) {
  ScreenState state;
  state.game = night.game;
  state.calls = game.callCount();
  const PrizeList& list = game.prizeList();
  for (std::size_t at = 0; at < list.size(); ++at) {
    state.places.push_back({static_cast<int>(at) + 1, list[at], 0, {}});
  }
  for (const Prize& prize : game.prizes()) {
    PlaceShown& place = state.places[static_cast<std::size_t>(prize.place - 1)];
    place.call = prize.call;
    place.winners = prize.cards;
  }
  if (!game.prizes().empty()) state.newest = game.prizes().back().place;
  const bool ended = night.nightOver || night.abandoned;
  if (night.claims && !ended) state.claimable = game.claimablePlaces(game.callCount());
  if (!ended) state.banner.assign(night.news.begin(), night.news.end());
  state.end = night.nightOver   ? GameEnd::NIGHT_OVER
              : night.abandoned ? GameEnd::ABANDONED
              : game.isOver()   ? GameEnd::OVER
                                : GameEnd::PLAYING;
  std::vector<std::vector<Prize>> games(night.earlier.begin(), night.earlier.end());
  games.push_back(game.prizes());
  state.scores = nightScores(games, night.bogeys);
  state.scoresFinal = night.nightOver;
  state.timer = night.timer;
  return state;
}

std::vector<int> newsAfter(std::vector<int> news, const EventChange& change) {
  switch (change.kind) {
    case EventKind::OPENING:
      news.clear();
      break;
    case EventKind::CALL:
    case EventKind::UNDO:
      news.clear();
      [[fallthrough]];
    case EventKind::PLAY:
    case EventKind::CLAIM:
      for (const Prize& prize : change.given) addOnce(news, prize.place);
      break;
    case EventKind::DROP:
    case EventKind::BOGEY:
    case EventKind::END:
    case EventKind::NAME:
      break;
  }
  return news;
}

std::string screenJson(const ScreenState& state) {
  nlohmann::ordered_json places = nlohmann::ordered_json::array();
  for (const PlaceShown& place : state.places) {
    places.push_back({{"place", place.place},
                      {"kind", prizeId(place.kind)},
                      {"call", place.call},
                      {"winners", printed(place.winners)}});
  }
  nlohmann::ordered_json scores = nlohmann::ordered_json::array();
  for (const CardScore& score : state.scores) {
    nlohmann::ordered_json wins = nlohmann::ordered_json::array();
    for (const Win& win : score.wins) {
      wins.push_back({{"game", win.game}, {"kind", prizeId(win.kind)}});
    }
    scores.push_back({{"card", score.card + 1}, {"wins", wins}, {"bogeys", score.bogeys}});
  }
  const nlohmann::ordered_json json = {
      {"game", state.game},     {"calls", state.calls},       {"places", places},
      {"newest", state.newest}, {"banner", state.banner},     {"end", endId(state.end)},
      {"scores", scores},       {"final", state.scoresFinal}, {"timer", timerId(state.timer)}};
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tombala::call
