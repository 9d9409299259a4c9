// The record as text, CSV and JSON; the text's words come from the catalogue (po/).
#include "report_format.h"

#include <nlohmann/json.hpp>

#include "messages.h"
#include "name_text.h"
#include "wording.h"

namespace tombala::report {
namespace {

using Json = nlohmann::ordered_json;

// An amount with the night's currency as the language writes it: "₺12.50", "12.50 ₺".
std::string money(Kurus amount, const std::string& currency) {
  return call::formatAmount(amount, currency, messagesLanguage());
}

std::string modeText(const GameRecord& game) {
  switch (game.mode) {
    case Mode::SEED:
      // TRANSLATORS: a game whose numbers come in the fixed order of seed {1}.
      return fill(tr("seed {1}"), {std::to_string(game.seed)});
    case Mode::RANDOM:
      // TRANSLATORS: a game in a random order, drawn from seed {1}.
      return fill(tr("random, seed {1}"), {std::to_string(game.seed)});
    case Mode::MANUAL:
      // TRANSLATORS: a game whose numbers were typed as they were drawn from a bag.
      return tr("numbers from a bag");
  }
  return {};
}

std::string titlesText(const PrizeList& prizes) {
  std::string text;
  for (std::size_t at = 0; at < prizes.size(); ++at) {
    if (at > 0) text += ", ";
    text += prizeTitle(prizes[at], prizeOrdinal(prizes, static_cast<int>(at) + 1));
  }
  return text;
}

// "Game 1, seed 7: First çinko, Second çinko, Tombala."
std::string gameHeading(const GameRecord& game) {
  // TRANSLATORS: {1} the game's number, {2} its order ("seed 7"), {3} its prizes.
  return fill(tr("Game {1}, {2}: {3}."),
              {std::to_string(game.number), modeText(game), titlesText(game.prizes)});
}

// How the game ended, or that it goes on: "Over after 73 calls."
std::string endLine(const GameRecord& game) {
  const std::string calls = trCounted(game.calls, "call", "calls");
  switch (game.end) {
    case GameEnd::OVER:
      // TRANSLATORS: {1} is "73 calls".
      return fill(tr("Over after {1}."), {calls});
    case GameEnd::ABANDONED:
      return fill(tr("Abandoned after {1}."), {calls});
    case GameEnd::PLAYING:
      return fill(tr("Still being played: {1} so far."), {calls});
  }
  return {};
}

// "Card 17", "Card 17 (Ayşe)", "Card 17 (Ayşe, 25.00 ₺)" or "Card 17 (25.00 ₺)".
std::string cardText(const NightRecord& record, int card, std::optional<Kurus> share) {
  std::string text = fill(tr("Card {1}"), {std::to_string(card)});
  std::string after;
  if (const auto name = record.names.find(card); name != record.names.end()) after = name->second;
  if (share) after += (after.empty() ? "" : ", ") + money(*share, record.currency);
  return after.empty() ? text : text + " (" + after + ")";
}

// A prize's title, with its amount when the night has money: "Tombala (50.00 ₺)".
std::string prizeHeading(const NightRecord& record, PrizeKind kind, int ordinal,
                         std::optional<Kurus> amount) {
  std::string title = prizeTitle(kind, ordinal);
  if (amount) title += " (" + money(*amount, record.currency) + ")";
  return title;
}

std::string givenLine(const NightRecord& record, const GivenPrize& prize) {
  std::string cards;
  for (std::size_t at = 0; at < prize.cards.size(); ++at) {
    if (at > 0) cards += ", ";
    cards += at < prize.shares.size() ? cardText(record, prize.cards[at], prize.shares[at])
                                      : cardText(record, prize.cards[at], std::nullopt);
  }
  // TRANSLATORS: a prize given: {1} the prize ("Second çinko"), {2} its cards ("Card 3, Card
  // 25"), {3} the call it fell with ("call 52"), {4} the number called then.
  return fill(tr("{1}: {2}, {3} ({4})"),
              {prizeHeading(record, prize.kind, prize.ordinal, prize.amount), cards,
               callWording(std::to_string(prize.call)), std::to_string(prize.number)});
}

std::string bogeyLine(const NightRecord& record, const BogeyRecord& bogey) {
  const std::string card = cardText(record, bogey.card, std::nullopt);
  const std::string call = callWording(std::to_string(bogey.call));
  if (bogey.prize) {
    // TRANSLATORS: a claim of what the card did not have: {1} the card ("Card 5"), {2} the
    // prize claimed ("corners"), {3} the call it counted for ("call 14").
    return fill(tr("Bogey: {1} for {2}, {3}"), {card, prizeNameInText(*bogey.prize), call});
  }
  return fill(tr("Bogey: {1} with no prize open to it, {2}"), {card, call});
}

std::string openLine(const NightRecord& record, const GameRecord& game) {
  std::string places;
  for (const OpenPlace& place : game.notGiven) {
    if (!places.empty()) places += ", ";
    places += prizeHeading(record, place.kind, place.ordinal, place.amount);
  }
  const auto count = static_cast<long long>(game.notGiven.size());
  if (game.end == GameEnd::PLAYING) {
    return fill(trForm(count, "Still open: {1}.", "Still open: {1}."), {places});
  }
  // TRANSLATORS: the prizes of a game that nobody won, the game being over or abandoned.
  return fill(tr("Not given: {1}."), {places});
}

// "Card 17 (Ayşe): First çinko in game 1, Corners in game 3, 1 bogey, won 62.50 ₺".
std::string scoreLine(const NightRecord& record, const CardRecord& score) {
  const std::string number = std::to_string(score.card);
  std::string line;
  if (const auto name = record.names.find(score.card); name != record.names.end()) {
    // TRANSLATORS: a line of the night's scores: {1} the card's number, {2} its player's name.
    line = fill(tr("Card {1} ({2}):"), {number, name->second});
  } else {
    line = fill(tr("Card {1}:"), {number});
  }
  const char* separator = " ";
  for (const call::Win& win : score.wins) {
    line += separator;
    line += fill(tr("{1} in game {2}"), {writtenPrizeName(win.kind), std::to_string(win.game)});
    separator = ", ";
  }
  if (score.bogeys > 0) {
    line += separator;
    line += trCounted(score.bogeys, "bogey", "bogeys");
    separator = ", ";
  }
  if (score.won) {
    line += separator;
    // TRANSLATORS: the money a card's prizes came to over the night, "won 62.50 ₺".
    line += fill(tr("won {1}"), {money(*score.won, record.currency)});
  }
  return line;
}

std::string kindId(PrizeKind kind) { return prizeId(kind); }

std::string modeId(Mode mode) {
  switch (mode) {
    case Mode::SEED:
      return "seed";
    case Mode::RANDOM:
      return "random";
    case Mode::MANUAL:
      return "manual";
  }
  return "manual";
}

std::string endId(GameEnd end) {
  switch (end) {
    case GameEnd::OVER:
      return "over";
    case GameEnd::ABANDONED:
      return "abandoned";
    case GameEnd::PLAYING:
      return "playing";
  }
  return "over";
}

Json gameJson(const GameRecord& game) {
  Json json;
  json["game"] = game.number;
  json["mode"] = modeId(game.mode);
  if (game.mode != Mode::MANUAL) json["seed"] = std::to_string(game.seed);
  json["prizes"] = Json::array();
  for (const PrizeKind kind : game.prizes) json["prizes"].push_back(kindId(kind));
  json["end"] = endId(game.end);
  json["calls"] = game.calls;
  json["given"] = Json::array();
  for (const GivenPrize& prize : game.given) {
    Json given;
    given["place"] = prize.place;
    given["kind"] = kindId(prize.kind);
    given["ordinal"] = prize.ordinal;
    given["cards"] = prize.cards;
    given["call"] = prize.call;
    given["number"] = prize.number;
    if (prize.amount) given["amount"] = *prize.amount;
    if (!prize.shares.empty()) given["shares"] = prize.shares;
    json["given"].push_back(std::move(given));
  }
  json["notGiven"] = Json::array();
  for (const OpenPlace& place : game.notGiven) {
    Json open;
    open["place"] = place.place;
    open["kind"] = kindId(place.kind);
    open["ordinal"] = place.ordinal;
    if (place.amount) open["amount"] = *place.amount;
    json["notGiven"].push_back(std::move(open));
  }
  json["bogeys"] = Json::array();
  for (const BogeyRecord& bogey : game.bogeys) {
    Json line;
    line["card"] = bogey.card;
    line["prize"] = bogey.prize ? Json(kindId(*bogey.prize)) : Json(nullptr);
    line["call"] = bogey.call;
    json["bogeys"].push_back(std::move(line));
  }
  return json;
}

}  // namespace

std::optional<ReportFormat> reportFormatNamed(std::string_view name) {
  if (name == "text") return ReportFormat::TEXT;
  if (name == "csv") return ReportFormat::CSV;
  if (name == "json") return ReportFormat::JSON;
  return std::nullopt;
}

std::string formatReport(const NightRecord& record, ReportFormat format) {
  switch (format) {
    case ReportFormat::TEXT:
      return reportText(record);
    case ReportFormat::CSV:
      return reportCsv(record);
    case ReportFormat::JSON:
      return reportJson(record);
  }
  return reportText(record);
}

std::string reportText(const NightRecord& record) {
  const auto games = static_cast<long long>(record.games.size());
  std::string text;
  if (record.setCode.empty()) {
    // TRANSLATORS: {1} is "2 games".
    text = fill(tr("The night's record: {1}, played without cards."),
                {trCounted(games, "game", "games")});
  } else {
    // TRANSLATORS: {1} is "2 games", {2} "40 cards", {3} the card file's set code.
    text = fill(tr("The night's record: {1} on {2} (set {3})."),
                {trCounted(games, "game", "games"), trCounted(record.cardCount, "card", "cards"),
                 record.setCode});
  }
  text += "\n";
  if (record.price) {
    // TRANSLATORS: {1} is the price of one card for one game, "5.00 ₺".
    text += fill(tr("A card costs {1} a game."), {money(*record.price, record.currency)}) + "\n";
  }
  for (const GameRecord& game : record.games) {
    // Appended piece by piece: g++ 12 at -O3 takes "  " + a returned string for an overlap.
    const auto addLine = [&text](const std::string& line) {
      text += "  ";
      text += line;
      text += '\n';
    };
    text += '\n';
    text += gameHeading(game);
    text += '\n';
    addLine(endLine(game));
    for (const GivenPrize& prize : game.given) addLine(givenLine(record, prize));
    for (const BogeyRecord& bogey : game.bogeys) addLine(bogeyLine(record, bogey));
    if (!game.notGiven.empty()) addLine(openLine(record, game));
  }
  const bool playing = !record.games.empty() && record.games.back().end == GameEnd::PLAYING;
  text += "\n";
  text += playing ? std::string(tr("The night's scores so far:"))
                  : fill(tr("The night's scores after {1}:"), {trCounted(games, "game", "games")});
  text += "\n";
  if (record.scores.empty()) text += std::string(tr("No card has won a prize yet.")) + "\n";
  for (const CardRecord& score : record.scores) text += scoreLine(record, score) + "\n";
  return text;
}

std::string reportCsv(const NightRecord& record) {
  std::string text = "game,place,kind,card,name,call,amount\r\n";
  for (const GameRecord& game : record.games) {
    for (const GivenPrize& prize : game.given) {
      for (std::size_t at = 0; at < prize.cards.size(); ++at) {
        const int card = prize.cards[at];
        const auto name = record.names.find(card);
        const std::string amount =
            at < prize.shares.size() ? call::amountText(prize.shares[at]) : "";
        for (const std::string& field :
             {std::to_string(game.number), std::to_string(prize.place), kindId(prize.kind),
              std::to_string(card), name != record.names.end() ? name->second : std::string(),
              std::to_string(prize.call)}) {
          text += call::csvCell(field) + ",";
        }
        text += call::csvCell(amount) + "\r\n";
      }
    }
  }
  return text;
}

std::string reportJson(const NightRecord& record) {
  Json json;
  json["format"] = 1;
  json["set"] = record.setCode.empty() ? Json(nullptr) : Json(record.setCode);
  json["cards"] = record.cardCount;
  if (record.price) {
    json["price"] = *record.price;
    json["currency"] = record.currency;
  }
  json["games"] = Json::array();
  for (const GameRecord& game : record.games) json["games"].push_back(gameJson(game));
  json["scores"] = Json::array();
  for (const CardRecord& score : record.scores) {
    Json card;
    card["card"] = score.card;
    card["wins"] = Json::array();
    for (const call::Win& win : score.wins) {
      card["wins"].push_back({{"game", win.game}, {"kind", kindId(win.kind)}});
    }
    card["bogeys"] = score.bogeys;
    if (score.won) card["won"] = *score.won;
    json["scores"].push_back(std::move(card));
  }
  if (!record.names.empty()) {
    json["names"] = Json::array();
    for (const auto& [card, name] : record.names) {
      json["names"].push_back({{"card", card}, {"name", name}});
    }
  }
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace tombala::report
