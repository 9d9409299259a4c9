// The room's screens as a third view of the night: every game's opening, call, undo, prize,
// play and drop, an abandoned game and the night's end posted to the web server, which serves the
// board, the card pages and the spoken numbers. The terminal stays the only control; posting never
// waits for the network.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "card_key.h"
#include "claim_inbox.h"
#include "game_log.h"
#include "game_view.h"
#include "programme.h"
#include "screen_state.h"
#include "server.h"

namespace tombala::speech {
class Speaker;
}

namespace tombala::call {

// The latest call said again (the command again): the number, how many times the host has
// asked so far in this run (1 the first), and when.
struct SaidAgain {
  int number = 0;
  int count = 0;
  std::chrono::steady_clock::time_point at{};
};

// What the card pages of a room by claims draw their claim buttons from: game `game` of the
// night (1 the first) and the places a claim can win now (Game::claimablePlaces for the
// latest call).
struct ClaimsShown {
  int game = 0;
  std::vector<ClaimablePlace> places;
  bool operator==(const ClaimsShown&) const = default;
};

// What the state frame holds of the screens: screenJson of their state, and when its banner
// ends at the latest (BANNER_SECONDS after its latest prize came).
struct ScreenShown {
  std::string json;
  std::chrono::steady_clock::time_point bannerEnds{};
};

// What the night holds beyond its games that the pages show, worked out from the night at each
// change: the cards' names by index (Night::names; a span into what the night keeps), the
// night's account and currency when it has a price, and where it stands in its programme.
struct NightAdds {
  std::span<const std::string> names{};
  std::optional<NightAccount> account{};
  std::string currency{};
  std::optional<ProgrammeAt> programme{};
};
using NightAddsOf = std::function<NightAdds(const Night& night)>;

class WebView : public GameView {
 public:
  // Starts serving at once (before the game opens, so that a port in use is an error before
  // anything is shown): throws web::ServeError when it cannot listen. Cards are looked up in
  // a copy of the cards of the game that opened() gives, so /card/N answers "no such card"
  // until then and after closed(). `speaker` may be null (no voice); it must outlive the view.
  // With options.claims, `desk` checks the keys and takes the claims (claimDesk).
  WebView(web::ServerOptions options, std::string setCode, speech::Speaker* speaker,
          web::ClaimDesk desk = {});
  ~WebView() override;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // What a resumed night went through before this run, posted by opened() in order so that
  // each event keeps the place (the id) it had in the run before: the log's header, the games
  // before the current one and the current one's events, replayed on a copy of `cards`.
  void setHistory(const CardSet& cards, const LoadedGame& loaded);

  unsigned short port() const { return server_.port(); }

  // What the pages show of the night beyond its games from now on, read at each change, in
  // place of what the session keeps (sessionAdds). Set it before opened().
  void setNightAdds(NightAddsOf adds) { adds_ = std::move(adds); }

  void opened(const Game& game, const SessionInfo& info) override;
  void called(const Game& game, std::span<const Prize> prizes) override;
  void undone(const Game& game, int call, int number, std::span<const Prize> takenBack,
              std::span<const Prize> given) override;
  void played(const Game& game, const std::vector<int>& cards,
              std::span<const Prize> prizes) override;
  void dropped(const Game& game, const std::vector<int>& cards) override;
  void claimed(const Game& game, std::span<const Prize> prizes) override;
  void nextGame(const Game& game, const GameOpening& opening, bool abandoned) override;
  void scoresShown(std::span<const CardScore> /*scores*/, int /*games*/,
                   bool /*playing*/) override {}
  void cardShown(const Game& /*game*/, int /*index*/) override {}
  void boardShown(const Game& /*game*/) override {}
  void helpShown(const Game& /*game*/) override {}
  void told(std::string_view /*message*/) override {}
  void waiting(const Game& /*game*/) override {}
  // What the pages draw of `night` now (screenState, and in a game by claims the places
  // claimable), posted in the state frame; and each card's own night (/card/N/night,
  // cardNightJson) as it stands now.
  void nightShown(const Night& night) override;
  void closed(const Game& game, Ending ending) override;
  // Posts the timer's state as the server's state frame (web::Server::postState, timerJson),
  // its time left counted on from now until each stream is sent it. Every event posted is
  // followed by the state frame with what the pages draw after it (screenState), and in a
  // game by claims the places claimable after it.
  void timerChanged(TimerState state, std::chrono::steady_clock::duration left) override;
  // Posts the state frame again with the last call added (stateJson), for the pages that speak
  // to say it again.
  void saidAgain(const Game& game) override;
  std::string failure() const override { return {}; }

 private:
  std::optional<cardfile::Card> card(long long number);
  // Each prize an event, with its cards' names as last shown (namesPosted_) for the voice.
  void postPrizes(std::span<const Prize> prizes, const Game& game);
  std::vector<std::string> namesOf(const std::vector<int>& cards) const;
  void postCards(web::EventType type, const std::vector<int>& cards);
  void postInPlay(const Game& game);
  void postOpening(const GameOpening& opening);
  void replayHistory();
  // What the session keeps beyond the night's games: the night's names and account
  // (accountOf), and the currency and programme opened() was told.
  NightAdds sessionAdds(const Night& night) const;
  // The banner's places after an event of `kind` that gave or joined `given` (newsAfter),
  // and when the banner ends at the latest.
  void keepNews(EventKind kind, std::span<const Prize> given);

  // Posts stateJson over the timer's latest state and the latest call said again.
  void postState();

  struct History {
    CardSet cards;
    LogHeader header;
    std::vector<NightEvent> events;  // nightEvents of the log
  };
  std::optional<History> history_;
  std::mutex cardsMutex_;
  // Under cardsMutex_: the game's cards between opened() and closed(), held apart from the
  // game so that the server's threads never read one that the session replaces.
  std::optional<CardSet> cards_;
  // What the state frame holds, on the session's thread: the timer's state and due time, and
  // the latest call said again.
  TimerState timerState_ = TimerState::OFF;
  std::chrono::steady_clock::time_point timerDue_{};
  std::optional<SaidAgain> again_;
  std::optional<ClaimsShown> claims_;
  // What the screens draw beside the night, on the session's thread: the banner's places
  // (newsAfter) and when it ends at the latest.
  std::vector<int> news_;
  std::chrono::steady_clock::time_point bannerEnds_{};
  NightAddsOf adds_;
  std::string currency_;                // SessionInfo::currency
  std::optional<Programme> programme_;  // SessionInfo::programme
  // The names as last posted to the cards' own nights, shared with the server's thread, which
  // gets a new copy only when they changed.
  std::shared_ptr<const std::vector<std::string>> namesPosted_;
  int namings_ = 0;  // how many times they changed since the first post
  std::optional<ScreenState> shown_;
  std::optional<ScreenShown> screen_;
  web::Server server_;
};

// What a card's page shows of its own night: the card (an index), its name (empty for none),
// with the night's money its account, and its player's when the player has a name and other
// cards too.
struct CardNight {
  int card = 0;
  std::string name;
  std::optional<CardAccount> money{};
  std::optional<PlayerAccount> player{};
};

// `night` on one line, the cards as printed (1 the first): {"card":17,"name":"Ayşe"} and with
// money "money":{"cards":[17],"won":"₺5.00","paid":"₺2.50","balance":"₺2.50"}, with a
// player "player":{"cards":[17,18],"won":...,"paid":...,"balance":...}; the amounts as
// formatAmount writes them with `currency` in `language`.
std::string cardNightJson(const CardNight& night, std::string_view currency, Language language);

// What GET /card/N/night answers (Server::postCardNight) for a night of `count` cards with
// `names` by index (null or short: no name beyond) and, with money, `account` and its
// `currency`: cardNightJson of each card of the file, in `language`; the empty text (404)
// for any other. Holds what it is given; safe on the server's thread.
web::Server::CardNightJson cardNights(std::shared_ptr<const std::vector<std::string>> names,
                                      std::optional<NightAccount> account, std::string currency,
                                      Language language, long long count);

// The timer's state as the board reads it at `now`, on one line: {"type":"timer","state":
// "running","in":7.2} with the seconds from `now` to `due` in tenths, rounded down and never
// below 0; {"type":"timer","state":"paused"} and {"type":"timer","state":"off"} (`due` unused).
std::string timerJson(TimerState state, std::chrono::steady_clock::time_point due,
                      std::chrono::steady_clock::time_point now);

// The state frame at `now`: timerJson(state, due, now), and with `again` the call said again
// before its closing brace, as ,"again":23,"said":2,"ago":1.5 with the seconds since it was
// asked in tenths, rounded down: {"type":"timer","state":"off","again":23,"said":1,"ago":0.0}.
// A page says the number again when "said" differs from the frame it last saw and "ago" is
// a few seconds at most, so that a page opened later does not. With `claims`, last,
// ,"claims":claimsJson(*claims). With `screen`, last, ,"screen":JSON,"bannerFor":4.5 with the
// seconds from `now` to screen->bannerEnds in tenths, rounded down and never below 0: a page
// shows the banner's places for that long, and never once the next call has come.
std::string stateJson(TimerState state, std::chrono::steady_clock::time_point due,
                      const std::optional<SaidAgain>& again,
                      std::chrono::steady_clock::time_point now,
                      const std::optional<ClaimsShown>& claims = std::nullopt,
                      const std::optional<ScreenShown>& screen = std::nullopt);

// The places a card's page may show a claim button for, on one line, the cards as printed (1
// the first): {"game":1,"places":[{"place":1,"kind":"early-five","winners":[3,8]},
// {"place":2,"kind":"tombala","winners":[]}]}. A page shows a place's button to a card in play
// that is not among its winners, one button a kind (the first place of the list for it).
// As the places hold only their winners, the frame stays small however many cards play.
std::string claimsJson(const ClaimsShown& claims);

// Whether `key` is the key of card `card` (1 the first) of the file of `cardCount` cards of set
// `setCode` whose secret is `secret`: any case, the dash optional (keys::parseKey), compared in
// constant time (keys::sameKey); false for a card the file lacks. Safe on any thread.
web::KeyCheck keyCheck(const keys::Secret& secret, std::string setCode, long long cardCount);

// The desk of a room with claims: keys checked by keyCheck, claims handed to `inbox` (which must
// outlive the server), and each card's token (keys::cardToken) for the night named `night`
// (gameName), so that a phone keeps being known when the night is resumed; tokens compared in
// constant time (keys::sameToken), none for a card the file lacks.
web::ClaimDesk claimDesk(const keys::Secret& secret, std::string setCode, long long cardCount,
                         ClaimInbox& inbox, std::string night);

// The game's name on the event stream: the one its log's header keeps, so that it stays the
// same when the game is resumed and differs for every new log; for a log of an earlier
// version, which keeps none, a new one (newGameName) at each resume.
std::string gameName(const LogHeader& header);

}  // namespace tombala::call
