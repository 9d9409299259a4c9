// The JSON of the game's events, through nlohmann-json.
#include "game_event.h"

#include <nlohmann/json.hpp>

namespace tombala::web {

// The ordered JSON type writes keys in the order they are assigned, so "set" comes before "game";
// the plain json type would sort them by name. dump() without an indent gives one line and escapes
// a newline inside a string.
std::string gameJson(std::string_view setCode, std::string_view game) {
  nlohmann::ordered_json json;
  json["set"] = setCode;
  json["game"] = game;
  return json.dump();
}

std::string toJson(const GameEvent& event) {
  nlohmann::ordered_json json;
  // Each case assigns "type" first, which puts it first in the object, and then only the fields
  // that count for that type.
  switch (event.type) {
    case EventType::CALL:
    case EventType::UNDO:
      json["type"] = event.type == EventType::CALL ? "call" : "undo";
      json["call"] = event.call;
      json["number"] = event.number;
      break;
    case EventType::PRIZE:
      json["type"] = "prize";
      json["kind"] = prizeId(event.prize);
      json["place"] = event.place;
      json["call"] = event.call;
      json["cards"] = event.cards;
      break;
    case EventType::PLAY:
    case EventType::DROP:
      json["type"] = event.type == EventType::PLAY ? "play" : "drop";
      json["cards"] = event.cards;
      break;
    case EventType::GAME: {
      json["type"] = "game";
      json["game"] = event.game;
      // Assigned before the loop so that an empty prize list still gives "prizes":[] rather than
      // no field.
      json["prizes"] = nlohmann::ordered_json::array();
      for (const PrizeKind kind : event.prizes) json["prizes"].push_back(prizeId(kind));
      break;
    }
    case EventType::ABANDONED:
      json["type"] = "abandoned";
      json["game"] = event.game;
      break;
    case EventType::NIGHT_OVER:
      json["type"] = "night-over";
      break;
  }
  return json.dump();
}

}  // namespace tombala::web
