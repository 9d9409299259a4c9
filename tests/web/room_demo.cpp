// A test-only program for the browser test: serves the seeded game of synthetic_game.h on
// 127.0.0.1 and posts its events as told on standard input, one command a line:
//   calls K      post the events through call K (and its prizes)
//   undo         take the last call back (the next "calls" calls it again)
//   play N, drop N   put card N in play or take it out
// It prints "port P" once listening and "events E" after each command; the end of the input
// or "quit" ends it. Usage: room_demo PORT CALLS [en|tr|- [CARDFILE [GAME]]] (PORT 0 picks a
// free port; a language makes /say/ speak and the pages use it; CARDFILE names another reference
// card file than seed-1-40-cards.txt; GAME is the game's name, "game 1" without it).
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "messages.h"
#include "server.h"
#include "speech.h"
#include "synthetic_game.h"

int main(int argc, char** argv) {
  using tombala::web::EventType;
  using tombala::web::GameEvent;
  if (argc < 3) {
    std::cerr << "usage: room_demo PORT CALLS [en|tr|- [CARDFILE [GAME]]]\n";
    return 2;
  }
  const tombala::testing::SyntheticGame game =
      argc > 4 ? tombala::testing::syntheticGame(argv[4]) : tombala::testing::syntheticGame();
  std::unique_ptr<tombala::speech::Speaker> speaker;
  tombala::web::ServerOptions options;
  if (argc > 3 && std::string(argv[3]) != "-") {
    tombala::setUpMessages(tombala::languageNamed(argv[3]).value_or(tombala::Language::ENGLISH),
                           TOMBALA_CATALOGUES);
    speaker = std::make_unique<tombala::speech::Speaker>();
  }
  options.port = static_cast<unsigned short>(std::stoi(argv[1]));
  options.game = argc > 5 ? argv[5] : "game 1";
  try {
    tombala::web::Server server(
        options,
        [&game](long long number) -> std::optional<tombala::cardfile::Card> {
          if (number < 1 || number > static_cast<long long>(game.cards.size())) return {};
          return game.cards[static_cast<std::size_t>(number - 1)];
        },
        game.setCode, speaker.get());
    std::size_t posted = 0;
    const auto postThrough = [&](int calls) {
      const std::size_t end = game.eventsThroughCall(calls);
      for (; posted < end; ++posted) server.post(game.events[posted]);
    };
    postThrough(std::stoi(argv[2]));
    std::cout << "port " << server.port() << std::endl;
    // Events beyond the game's own list: plays, drops and undos.
    long long extra = 0;
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
      std::istringstream words(line);
      std::string command;
      int value = 0;
      words >> command >> value;
      if (command == "calls") {
        postThrough(value);
      } else if (command == "undo") {
        // Back to the last call posted, which the undo takes back with its prizes.
        const std::size_t before = posted;
        while (posted > 0 && game.events[posted - 1].type != EventType::CALL) --posted;
        if (posted > 0) {
          GameEvent undo = game.events[--posted];
          undo.type = EventType::UNDO;
          server.post(undo);
          extra += 1 + static_cast<long long>(before - posted);
        }
      } else if (command == "play" || command == "drop") {
        server.post({command == "play" ? EventType::PLAY : EventType::DROP,
                     0,
                     0,
                     tombala::web::PrizeKind::FIRST_CINKO,
                     {value}});
        ++extra;
      }
      std::cout << "events " << static_cast<long long>(posted) + extra << std::endl;
    }
  } catch (const tombala::web::ServeError& error) {
    std::cerr << "Error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
