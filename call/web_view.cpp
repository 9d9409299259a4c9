// The game's events as the room's screens follow them: cards numbered as printed, each prize
// an event of its own after the call, undo or play that gave it.
#include "web_view.h"

#include "card_shape.h"
#include "session.h"

namespace tombala::call {
namespace {

// Turns the calls a session makes on its view into events posted to the web server, and answers
// the server's requests for a card. The game counts cards from 0 and the events from 1, so indexes
// 0 and 4 go out as 1 and 5. A history given by setHistory() is replayed through the same
// callbacks on opening. From opened() to closed(), game_ points at the caller's game, and
// cardsMutex_ guards that pointer.
std::vector<int> printed(const std::vector<int>& cards) {
  std::vector<int> numbers;
  numbers.reserve(cards.size());
  for (const int index : cards) numbers.push_back(index + 1);
  return numbers;
}

}  // namespace

WebView::WebView(web::ServerOptions options, std::string setCode, speech::Speaker* speaker)
    : server_(
          std::move(options), [this](long long number) { return card(number); }, std::move(setCode),
          speaker) {}

WebView::~WebView() = default;

void WebView::setHistory(const CardSet& cards, const LogHeader& header,
                         std::vector<LogEvent> events) {
  history_.emplace(History{cards, header, std::move(events)});
}

std::optional<cardfile::Card> WebView::card(long long number) {
  // Held until the cells are copied, so closed() cannot clear game_ halfway.
  const std::lock_guard lock(cardsMutex_);
  // The range is tested on the long long, before the cast to int could change a huge number.
  if (game_ == nullptr || number < 1 || number > game_->cards().size()) return std::nullopt;
  const int index = static_cast<int>(number - 1);
  cardfile::Card card{};
  for (int row = 0; row < cardfile::ROWS; ++row) {
    for (int column = 0; column < cardfile::COLUMNS; ++column) {
      card[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
          game_->cards().cell(index, row, column);
    }
  }
  return card;
}

void WebView::postPrizes(std::span<const Prize> prizes, const Game& game) {
  for (const Prize& prize : prizes) {
    server_.post({web::EventType::PRIZE, game.callCount(), 0, prize.kind, printed(prize.cards),
                  prize.place, prizeOrdinal(game.prizeList(), prize.place)});
  }
}

void WebView::postCards(web::EventType type, const std::vector<int>& cards) {
  // These events have no call, number or prize, so zeros and FIRST_CINKO merely fill the fields.
  server_.post({type, 0, 0, PrizeKind::FIRST_CINKO, printed(cards)});
}

void WebView::postInPlay(const Game& game) {
  std::vector<int> inPlay;
  for (int index = 0; index < game.cards().size(); ++index) {
    if (game.isInPlay(index)) inPlay.push_back(index);
  }
  // The starting state goes out as an ordinary PLAY event listing each card in play.
  postCards(web::EventType::PLAY, inPlay);
}

// The run before, event by event on a game of its own, as the session showed it then.
void WebView::replayHistory() {
  History& history = *history_;
  // Moves the cards out of the history, so it can be replayed only once and is dropped afterwards.
  Game game = startGame(std::move(history.cards), history.header.inPlay, history.header.prizes);
  postInPlay(game);
  // The game is passed by reference, so showChange() sees it after apply() whichever argument is
  // evaluated first.
  for (const LogEvent& event : history.events) showChange(*this, game, game.apply(event));
  history_.reset();
}

void WebView::opened(const Game& game, const SessionInfo& /*info*/) {
  if (history_) {
    replayHistory();
  } else {
    postInPlay(game);
  }
  const std::lock_guard lock(cardsMutex_);
  // Set last, and to the caller's game, as the replay's own game no longer exists. Until then
  // card() finds nothing.
  game_ = &game;
}

void WebView::called(const Game& game, std::span<const Prize> prizes) {
  // Expects the call to be in the game already, since its number is read from the end of calls().
  server_.post(
      {web::EventType::CALL, game.callCount(), game.calls().back(), PrizeKind::FIRST_CINKO, {}});
  postPrizes(prizes, game);
}

void WebView::undone(const Game& game, int call, int number, std::span<const Prize> /*takenBack*/,
                     std::span<const Prize> given) {
  // Call and number come as arguments because the game is already in its state after the undo.
  server_.post({web::EventType::UNDO, call, number, PrizeKind::FIRST_CINKO, {}});
  postPrizes(given, game);
}

void WebView::played(const Game& game, const std::vector<int>& cards,
                     std::span<const Prize> prizes) {
  postCards(web::EventType::PLAY, cards);
  postPrizes(prizes, game);
}

void WebView::dropped(const Game& /*game*/, const std::vector<int>& cards) {
  postCards(web::EventType::DROP, cards);
}

void WebView::closed(const Game& /*game*/, Ending /*ending*/) {
  const std::lock_guard lock(cardsMutex_);
  game_ = nullptr;
}

std::string gameName(const LogHeader& header) {
  return header.game.empty() ? newGameName() : header.game;
}

}  // namespace tombala::call
