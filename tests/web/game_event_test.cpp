// The JSON of each kind of event, as the man page documents it for other screens.
#include "game_event.h"

#include <gtest/gtest.h>

namespace tombala::web {
namespace {

TEST(GameEventTest, EachTypeEncodesItsOwnFieldsOnly) {
  const struct {
    const char* name;
    GameEvent event;
    const char* json;
  } cases[] = {
      {"call",
       {EventType::CALL, 5, 42, PrizeKind::TOMBALA, {7}},
       R"({"type":"call","call":5,"number":42})"},
      {"undo",
       {EventType::UNDO, 5, 42, PrizeKind::FIRST_CINKO, {}},
       R"({"type":"undo","call":5,"number":42})"},
      {"first çinko",
       {EventType::PRIZE, 27, 64, PrizeKind::FIRST_CINKO, {17}, 1},
       R"({"type":"prize","kind":"first-cinko","place":1,"call":27,"cards":[17]})"},
      {"second çinko",
       {EventType::PRIZE, 45, 0, PrizeKind::SECOND_CINKO, {38}, 2},
       R"({"type":"prize","kind":"second-cinko","place":2,"call":45,"cards":[38]})"},
      {"Tombala of two cards",
       {EventType::PRIZE, 77, 0, PrizeKind::TOMBALA, {6, 8}, 3},
       R"({"type":"prize","kind":"tombala","place":3,"call":77,"cards":[6,8]})"},
      {"corners, the second prize of its kind, in fourth place",
       {EventType::PRIZE, 27, 0, PrizeKind::CORNERS, {17}, 4, 2},
       R"({"type":"prize","kind":"corners","place":4,"call":27,"cards":[17]})"},
      {"each other kind by its id",
       {EventType::PRIZE, 9, 0, PrizeKind::EARLY_FIVE, {1}, 1},
       R"({"type":"prize","kind":"early-five","place":1,"call":9,"cards":[1]})"},
      {"top row",
       {EventType::PRIZE, 9, 0, PrizeKind::TOP_ROW, {1}, 1},
       R"({"type":"prize","kind":"top-row","place":1,"call":9,"cards":[1]})"},
      {"middle row",
       {EventType::PRIZE, 9, 0, PrizeKind::MIDDLE_ROW, {1}, 1},
       R"({"type":"prize","kind":"middle-row","place":1,"call":9,"cards":[1]})"},
      {"bottom row",
       {EventType::PRIZE, 9, 0, PrizeKind::BOTTOM_ROW, {1}, 1},
       R"({"type":"prize","kind":"bottom-row","place":1,"call":9,"cards":[1]})"},
      {"play",
       {EventType::PLAY, 3, 9, PrizeKind::FIRST_CINKO, {1, 2, 3}},
       R"({"type":"play","cards":[1,2,3]})"},
      {"drop",
       {EventType::DROP, 0, 0, PrizeKind::FIRST_CINKO, {3}},
       R"({"type":"drop","cards":[3]})"},
      {"play of none",
       {EventType::PLAY, 0, 0, PrizeKind::FIRST_CINKO, {}},
       R"({"type":"play","cards":[]})"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(toJson(test.event), test.json);
  }
}

TEST(GameEventTest, TheStreamOpensWithTheSetCodeAndTheGame) {
  EXPECT_EQ(gameJson("229V77", "2026-12-22 20:15:03"),
            R"({"set":"229V77","game":"2026-12-22 20:15:03"})");
  EXPECT_EQ(gameJson("229V77", "a \"quoted\" name"),
            R"({"set":"229V77","game":"a \"quoted\" name"})");
}

}  // namespace
}  // namespace tombala::web
