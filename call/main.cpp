// tombala-call: the command line, read into a request for one of the caller's three modes and
// checked as far as the command line alone can be; the modes check the rest against the files.
#include <CLI/CLI.hpp>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "caller.h"
#include "card_list.h"
#include "card_shape.h"
#include "command.h"
#include "command_line.h"
#include "error_report.h"
#include "game_text.h"
#include "messages.h"
#include "player_name.h"
#include "priced_prizes.h"
#include "prize_kind.h"
#include "program_main.h"
#include "report_mode.h"
#include "result.h"
#include "speech.h"
#include "wording.h"

namespace {

using namespace tombala::call;
using tombala::fill;
using tombala::tr;

constexpr const char* PROGRAM = "tombala-call";

// --play's form, "1-20,25"; the cards beyond the file's count are refused once it is read.
CLI::Validator cardListForm() {
  // CLI11 takes an empty text as approval and any other as the error to show. INT_MAX stands in
  // for the card count, which is not known yet, and the parsed ranges are thrown away:
  // request.play keeps the text.
  return {[](const std::string& text) { return parseCardRanges(text, INT_MAX).error(); }, ""};
}

// --serve's "[ADDR:]PORT", read into `serve` as it is checked; a host name is looked up only
// as the server starts.
CLI::Validator serveAddressInto(std::optional<tombala::web::ServeAddress>& serve) {
  // The lambda holds a reference, so the variable given must live until the command line is
  // parsed. The same goes for the other validators here whose names end in Into.
  return CLI::Validator(
      [&serve](const std::string& text) -> std::string {
        // A text that cannot be read leaves `serve` empty, and the message below then ends the
        // parsing.
        serve = tombala::web::parseServeAddress(text);
        if (serve) return {};
        return fill(tr("{1} is not a port from 1 to 65535, or an address or host name and port "
                       "as 0.0.0.0:8090, localhost:8090 or [::]:8090"),
                    {tombala::quoted(text)});
      },
      "");
}

// --public-url's value, read into `url` as parsePublicUrl gives it as it is checked.
CLI::Validator publicUrlInto(std::string& url) {
  return CLI::Validator(
      [&url](const std::string& text) -> std::string {
        if (const std::optional<std::string> parsed = tombala::web::parsePublicUrl(text)) {
          // What is kept is the form that parsePublicUrl returns, not the text as typed; `url`
          // stays as it was when the text is refused.
          url = *parsed;
          return {};
        }
        return fill(tr("{1} is not the room's address as the world sees it: http:// or https://, "
                       "a host and an optional port, as https://tombala.example.org, with no "
                       "path, query or user name"),
                    {tombala::quoted(text)});
      },
      "");
}

// --numbers' calls, "15,73,51", read into `numbers` in their order as they are checked: each a
// number from 1 to 90 as the host types one (parseCommand), none twice.
CLI::Validator calledNumbersInto(std::vector<int>& numbers) {
  return CLI::Validator(
      [&numbers](const std::string& text) -> std::string {
        // Starts afresh, so that checking a second text cannot add to the numbers of the first.
        numbers.clear();
        // One place more than the highest number, so that a number is its own index; place 0 stays
        // unused.
        std::vector<bool> seen(tombala::cardfile::HIGHEST_NUMBER + 1, false);
        // The loop has no condition of its own: it ends by a return, either at the first mistake
        // or after the piece that no comma follows.
        for (std::size_t from = 0;;) {
          const std::size_t comma = text.find(',', from);
          // For the last piece `comma` is npos, and the huge count that results is cut by substr
          // to the end of the text. Two commas in a row give an empty piece, which parseCommand
          // judges like any other.
          const std::string number = text.substr(from, comma - from);
          const Command read = parseCommand(number, true);
          // A piece that parseCommand reads as some other command is refused too, since only a
          // number can stand in the list.
          if (read.kind != CommandKind::NUMBER) {
            return fill(tr("{1} is not a number from 1 to 90"), {tombala::quoted(number)});
          }
          // With "15,73,15" the third piece finds 15 already marked and the list is refused,
          // though `numbers` holds 15 and 73 by then; the error keeps them from being used.
          if (seen[static_cast<std::size_t>(read.number)]) {
            return fill(tr("{1} is called twice"), {std::to_string(read.number)});
          }
          seen[static_cast<std::size_t>(read.number)] = true;
          numbers.push_back(read.number);
          if (comma == std::string::npos) return {};
          from = comma + 1;
        }
      },
      "");
}

// --prizes' list, kept in `text` and read into `prizes` as it is checked; its amounts are
// read again with --price known (checkRequest).
CLI::Validator prizesInto(tombala::PrizeList& prizes, std::string& text) {
  return CLI::Validator(
      [&prizes, &text](const std::string& given) -> std::string {
        // The text is kept before it is judged, because runCommandLine parses it a second time.
        text = given;
        // The second argument says that a price is set. It is true here because --price may still
        // follow on the command line, so "tombala=50%" passes for now.
        if (const Result<PricedPrizes> list = parsePricedPrizes(given, true)) {
          prizes = list->prizes;
          return {};
        }
        // An equals sign shows that amounts were meant, so the parser's own reason is given;
        // without one, the list of kinds helps more. The list is parsed again because the first
        // result ended with the if statement.
        if (given.find('=') != std::string::npos) {
          return fill(tr("{1} is not a list of prizes: {2}"),
                      {tombala::quoted(given), parsePricedPrizes(given, true).error()});
        }
        return fill(tr("{1} is not a list of prizes: name one or more of {2}, separated by commas"),
                    {tombala::quoted(given), tombala::prizeKindsText()});
      },
      "");
}

// --price's amount, read into `price` as it is checked.
CLI::Validator priceInto(std::optional<Kurus>& price) {
  return CLI::Validator(
      [&price](const std::string& text) -> std::string {
        const Result<Kurus> amount = parseAmount(text);
        if (!amount) return fill(tr("--price {1}: {2}"), {tombala::quoted(text), amount.error()});
        // Set only for a good amount, so an empty `price` later means that no price was given.
        price = *amount;
        return {};
      },
      "");
}

// --currency's text, kept as a name is (checkName) in `currency` as it is checked.
CLI::Validator currencyInto(std::optional<std::string>& currency) {
  return CLI::Validator(
      [&currency](const std::string& text) -> std::string {
        const Result<std::string> kept = checkName(text);
        if (!kept) return fill(tr("--currency {1}: {2}"), {tombala::quoted(text), kept.error()});
        // Keeps the text that checkName returns, which may differ from the one typed.
        currency = *kept;
        return {};
      },
      "");
}

// --marking's "auto" or "self", read into `marking` as it is checked.
CLI::Validator markingInto(Marking& marking) {
  return CLI::Validator(
      [&marking](const std::string& text) -> std::string {
        // The words are compared exactly, so "Auto" is refused.
        if (text == "auto" || text == "self") {
          marking = text == "self" ? Marking::SELF : Marking::AUTO;
          return {};
        }
        return fill(tr("{1} is not auto or self"), {tombala::quoted(text)});
      },
      "");
}

// --voice's folder: one that exists (its files are read as the room starts).
CLI::Validator voiceFolder() {
  return {[](const std::string& text) -> std::string {
            // With an error code is_directory does not throw: a path that cannot be looked up
            // simply counts as no folder, and the host gets the message below.
            std::error_code unknown;
            if (std::filesystem::is_directory(text, unknown)) return {};
            return fill(tr("{1} is not a folder of recordings (1.wav to 90.wav)"),
                        {tombala::quoted(text)});
          },
          ""};
}

// --format's "text", "csv" or "json", read into `format` as it is checked.
CLI::Validator reportFormatInto(tombala::report::ReportFormat& format) {
  return CLI::Validator(
      [&format](const std::string& text) -> std::string {
        if (const auto named = tombala::report::reportFormatNamed(text)) {
          format = *named;
          return {};
        }
        return fill(tr("{1} is not text, csv or json"), {tombala::quoted(text)});
      },
      "");
}

// What the room's options need of the others: Done, or the Failure that names what is missing.
Result<Done> checkRules(const CallRequest& request, bool marking, bool claimWait) {
  const RoomRules& rules = request.rules;
  // The checks run from the widest need to the narrowest and stop at the first that fails:
  // --claims with neither --serve nor a card file is told of --serve first.
  if (rules.claims && !request.serve) {
    return Failure{tr("--claims needs --serve: the claims come from the players' phones")};
  }
  if (rules.claims && request.cards.empty()) {
    return Failure{tr("--claims needs a card file, whose cards the claims are checked on")};
  }
  if (rules.lateClaims && !rules.claims) return Failure{tr("--late-claims needs --claims")};
  // `marking` and `claimWait` say whether the option was typed. The rules alone cannot tell,
  // because their fields hold a default when it was not.
  if (marking && !request.serve) {
    return Failure{tr("--marking needs --serve: the phones mark the cards")};
  }
  // rules.every is filled by runCommandLine after parsing, so this check must run after that step,
  // or --claim-wait would be refused even beside --every.
  if (claimWait && (!rules.claims || !rules.every)) {
    return Failure{tr("--claim-wait needs --claims and --every")};
  }
  if (request.newKeys && !rules.claims) return Failure{tr("--new-keys needs --claims")};
  return Done{};
}

// The mistakes of a request that its options make together: Done, or the Failure naming one.
Result<Done> checkRequest(const CallRequest& request) {
  if (!request.numbers.empty() && request.cards.empty()) {
    return Failure{tr("--numbers needs a card file to check the numbers against")};
  }
  if (request.play && request.cards.empty()) {
    return Failure{tr("--play needs a card file to name the cards of")};
  }
  if (!request.names.empty() && request.cards.empty()) {
    return Failure{tr("--names needs a card file whose cards it names")};
  }
  // A resumed game counts as having a room, because its log may name the address to serve. Whether
  // it does is not known at this point.
  const bool room = request.serve || !request.resume.empty();
  // Each option is paired with whether it was given, and the first one in this order is the one
  // reported: --voice and --public-url without a room give a message about --public-url. A new
  // option that only a room uses belongs in this table.
  for (const auto& [name, given] :
       {std::pair{"--public-url", !request.publicUrl.empty()},
        std::pair{"--max-connections", request.maxConnections.has_value()},
        std::pair{"--voice", !request.voice.empty()},
        std::pair{"--voice-rate", request.voiceRate.has_value()},
        std::pair{"--also-say", request.alsoSay.has_value()}}) {
    if (given && !room) {
      // TRANSLATORS: {1} is the option, as --public-url.
      return Failure{
          fill(tr("{1} needs --serve, or --resume of a game that serves its room"), {name})};
    }
  }
  return Done{};
}

// Declares the options, lets CLI11 parse them into `request` through variables and validators,
// then checks what the options mean together, and last hands the request to one mode. The checks
// after parsing depend on each other's order, since some read fields that are filled only between
// them.
int runCommandLine(int argc, char** argv) {
  // Must come before the first tr below: the help texts are translated as the options are
  // declared, long before --lang itself is parsed.
  tombala::setUpMessagesForArguments(argc, argv);
  CLI::App app{tr("Calls the 90 numbers of a Tombala game and checks the cards in play of CARDS.")};
  CallRequest request;
  std::string language;    // set up already by setUpMessagesForArguments
  std::string prizesText;  // --prizes as given
  app.add_option("CARDS", request.cards,
                 tr("card file written by tombala; every call is checked on its cards in play"))
      ->type_name("");
  // transform, unlike check, may rewrite the text before CLI11 converts it to the variable's type.
  auto* seedOption =
      tombala::needsValue(
          app.add_option("--seed", request.seed, tr("play the fixed order of seed N (0 to 2^64-1)"))
              ->transform(tombala::seedNumber()))
          ->type_name("N");
  auto* manualOption =
      app.add_flag("--manual", request.manual, tr("type each number as it is drawn from a bag"));
  auto* logOption =
      tombala::needsValue(
          app.add_option("--log", request.log,
                         tr("game log to create (default tombala-game-DATE-TIME.log)")))
          ->type_name("FILE");
  auto* resumeOption =
      tombala::needsValue(
          app.add_option("--resume", request.resume, tr("go on with the game saved in this log")))
          ->type_name("LOG");
  // The option is bound to no variable: its validator stores the numbers as it checks them.
  // --serve, --prizes, --price and others below work the same way, so removing such a check would
  // also lose the value.
  auto* numbersOption =
      tombala::needsValue(app.add_option("--numbers")
                              ->description(tr("print the prizes that these calls give, and exit"))
                              ->check(calledNumbersInto(request.numbers)))
          ->type_name("N,N,...");
  auto* playOption =
      tombala::needsValue(
          app.add_option(
              "--play", request.play,
              tr("the cards in play by their numbers in the file, as 1-20,25 (default all)")))
          ->check(cardListForm())
          ->type_name("LIST");
  auto* namesOption =
      tombala::needsValue(
          app.add_option("--names", request.names,
                         tr("the players' names from FILE, a line each: LIST NAME, as 1-6 Mehmet")))
          ->type_name("FILE");
  auto* gamesOption =
      tombala::needsValue(
          app.add_option("--games", request.games,
                         tr("the night's programme of games from FILE, one game's prizes a line, "
                            "as early-five=5,corners=10,tombala=50%; next plays the next line")))
          ->type_name("FILE");
  auto* serveOption =
      tombala::needsValue(
          app.add_option("--serve")->description(
              tr("serve the board and each player's card to browsers (ADDR 127.0.0.1 by default, "
                 "0.0.0.0 for phones, or a host name); a resumed game serves where its log says")))
          ->check(serveAddressInto(request.serve))
          ->type_name("[ADDR:]PORT");
  auto* prizesOption =
      tombala::needsValue(
          app.add_option("--prizes")
              ->description(tr(
                  "the prizes of the game in the order shown, as corners,tombala (default "
                  "first-cinko,second-cinko,tombala; the kinds: first-cinko, second-cinko, "
                  "tombala, early-five, corners, top-row, middle-row, bottom-row, or their Turkish "
                  "names; a kind twice is a second prize of it)")))
          ->check(prizesInto(request.prizes, prizesText))
          ->type_name("LIST");
  auto* priceOption =
      tombala::needsValue(
          app.add_option("--price")->description(
              tr("what one card costs for one game, as 5 or 2.50 (a dot for the decimals); "
                 "then a prize may give an amount or a share of the pot, as tombala=50%")))
          ->check(priceInto(request.price))
          ->type_name("AMOUNT");
  auto* currencyOption =
      tombala::needsValue(
          app.add_option("--currency")
              ->description(tr("the currency shown beside every amount (default \u20ba in "
                               "Turkish, none in English)")))
          ->check(currencyInto(request.currency))
          ->type_name("TEXT");
  auto* publicUrlOption =
      tombala::needsValue(
          app.add_option("--public-url")
              ->description(
                  tr("the room's address for guests from far away, as https://tombala.example.org, "
                     "when a reverse proxy serves it: the terminal and the board's QR code give it "
                     "(with --serve or --resume; the log does not keep it)")))
          ->check(publicUrlInto(request.publicUrl))
          ->type_name("URL");
  auto* maxConnectionsOption =
      tombala::needsValue(
          app.add_option("--max-connections", request.maxConnections,
                         tr("the connections served at once, each open page one, 1 to 100000 "
                            "(default 2000); more are answered busy (with --serve or --resume; "
                            "the log does not keep it)"))
              ->transform(tombala::wholeNumber(1, 100000)))
          ->type_name("N");
  auto* voiceOption =
      tombala::needsValue(
          app.add_option("--voice", request.voice,
                         tr("the host's own voice: a folder of recordings 1.wav to 90.wav, and "
                            "optionally one a prize as its id (tombala.wav) and game-over.wav, "
                            "played in place of espeak-ng (with --serve or --resume; the log "
                            "does not keep it)"))
              ->check(voiceFolder()))
          ->type_name("DIR");
  auto* voiceRateOption =
      tombala::needsValue(
          app.add_option("--voice-rate", request.voiceRate,
                         tr("the pace of espeak-ng's voice in words a minute, 80 to 450 "
                            "(default 175; slower for older players)"))
              ->transform(tombala::wholeNumber(tombala::speech::MIN_VOICE_RATE,
                                               tombala::speech::MAX_VOICE_RATE)))
          ->type_name("N");
  // Kept as text while parsing and turned into a language afterwards; empty means that the option
  // was not given.
  std::string alsoSay;
  auto* alsoSayOption =
      tombala::needsValue(
          app.add_option("--also-say", alsoSay,
                         tr("say each call a second time in this language, en or tr, by its "
                            "own voice"))
              ->check(tombala::languageOption()))
          ->type_name("en|tr");
  auto* noServeOption = app.add_flag(
      "--no-serve", request.noServe,
      tr("resume the game without the room's server, though its log names an address"));
  tombala::needsValue(
      app.add_option(
          "--lang", language,
          tr("the language of the messages: en or tr (default: a resumed game's, else from "
             "LANGUAGE, LC_ALL, "
             "LC_MESSAGES, LANG)")))
      ->check(tombala::languageOption())
      ->type_name("en|tr");
  auto* claimsOption = app.add_flag(
      "--claims", request.rules.claims,
      tr("give a prize only to a claim that holds, made from the card's phone or with claim N; "
         "needs --serve and the keys printed by tombala-sheet --keys"));
  auto* lateClaimsOption = app.add_flag(
      "--late-claims", request.rules.lateClaims,
      tr("with --claims: a claim holds whenever its prize is still open, not only before the "
         "next call"));
  auto* markingOption =
      tombala::needsValue(
          app.add_option("--marking")
              ->description(tr("with --serve: the phones mark the numbers called (auto, the "
                               "default) or the players tap them (self)")))
          ->check(markingInto(request.rules.marking))
          ->type_name("auto|self");
  // A plain number for CLI11 to fill. It is copied into the rules only when the option was given,
  // so that an unset rules.every goes on meaning no calls by themselves.
  int every = 0;
  auto* everyOption =
      tombala::needsValue(
          app.add_option("--every", every,
                         tr("call the next number by itself every SECONDS (2 to 600)"))
              ->transform(tombala::wholeNumber(MIN_EVERY_SECONDS, MAX_EVERY_SECONDS)))
          ->type_name("SECONDS");
  // Writes straight into the rules, over the default there, so whether it was typed has to be
  // asked of the option's count later.
  auto* claimWaitOption =
      tombala::needsValue(
          app.add_option("--claim-wait", request.rules.claimWait,
                         tr("with --claims and --every: how long a claim that holds stops the "
                            "calls (0 to 600, default 10)"))
              ->transform(tombala::wholeNumber(0, MAX_EVERY_SECONDS)))
          ->type_name("SECONDS");
  auto* newKeysOption = app.add_flag(
      "--new-keys", request.newKeys,
      tr("with --claims: make the card file's secret of keys when it has none, for a room with "
         "phones only"));
  auto* reportOption =
      tombala::needsValue(app.add_option("--report", request.report,
                                         tr("print the record of the night in this log (the "
                                            "prizes, their cards and calls, the bogeys and the "
                                            "scores) and exit; the log is only read, also while "
                                            "its game is being played")))
          ->type_name("LOG");
  auto* formatOption =
      tombala::needsValue(
          app.add_option("--format")
              ->description(tr("with --report: text in the messages' language (the default), "
                               "csv for a spreadsheet or json")))
          ->check(reportFormatInto(request.reportFormat))
          ->type_name("text|csv|json");
  // CLI11 itself refuses --format without --report.
  formatOption->needs(reportOption);
  // An exclusion in CLI11 holds both ways, so each pair is declared once, from either side.
  serveOption->excludes(noServeOption);
  everyOption->excludes(manualOption);
  // These set the rules of a new game, so a resumed one cannot be given others on the command
  // line.
  for (CLI::Option* rule : {claimsOption, lateClaimsOption, markingOption, everyOption,
                            claimWaitOption, newKeysOption}) {
    resumeOption->excludes(rule);
  }
  // Without this, --resume LOG --no-serve --public-url URL would pass, because checkRequest takes
  // any resumed game as one with a room. The voice options and --max-connections are excluded
  // below for the same reason.
  publicUrlOption->excludes(noServeOption);
  for (CLI::Option* voiceRule : {voiceOption, voiceRateOption, alsoSayOption}) {
    voiceRule->excludes(noServeOption);
  }
  maxConnectionsOption->excludes(noServeOption);
  seedOption->excludes(manualOption);
  // excludes returns the option it was called on, so the whole chain speaks of --resume. --serve,
  // --no-serve, --lang and the room's options that the log does not keep are left out and stay
  // allowed.
  resumeOption->excludes(seedOption)
      ->excludes(manualOption)
      ->excludes(logOption)
      ->excludes(playOption)
      ->excludes(prizesOption)
      ->excludes(namesOption)
      ->excludes(priceOption)
      ->excludes(currencyOption)
      ->excludes(gamesOption);
  // Each line of the programme names its own game's prizes, so --prizes would be a second,
  // competing list.
  gamesOption->excludes(prizesOption);
  numbersOption->excludes(gamesOption);
  numbersOption->excludes(priceOption);
  numbersOption->excludes(namesOption);
  // --numbers prints its answer and exits, so options that start, save or serve a game are refused
  // beside it. --play and --prizes stay allowed, as they change which prizes the numbers give.
  numbersOption->excludes(seedOption)
      ->excludes(manualOption)
      ->excludes(logOption)
      ->excludes(resumeOption)
      ->excludes(serveOption);
  app.set_version_flag("--version", std::string(PROGRAM) + " " + TOMBALA_VERSION);
  tombala::translateHelp(app);
  // A value means that the run ends here with that exit code; without one, parsing succeeded and
  // the validators have filled `request`.
  if (const std::optional<int> ended = tombala::parseCommandLine(app, argc, argv, PROGRAM)) {
    return *ended;
  }
  // A report takes the log, a card file in place of the one its header names, and the language.
  for (const CLI::Option* other : app.get_options()) {
    // Names the options allowed beside --report instead of those refused, so a newly added option
    // is refused until it is listed here. For example, --report LOG --seed 5 gives "--report
    // excludes --seed".
    if (reportOption->count() > 0 && other->count() > 0 && other != reportOption &&
        other != formatOption && !other->check_name("CARDS") && !other->check_name("--lang")) {
      return tombala::reportMistake(PROGRAM,
                                    fill(tr("{1} excludes {2}"), {"--report", other->get_name()}));
    }
  }
  if (everyOption->count() > 0) request.rules.every = every;
  if (!alsoSay.empty()) {
    // Has to be done before checkRequest, which looks at request.alsoSay to see whether the option
    // was given.
    request.alsoSay = tombala::languageNamed(alsoSay);
    // A resumed game without --lang speaks its log's language, which the room's start checks.
    const bool languageKnown = request.resume.empty() || !language.empty();
    // Saying a call twice in one language is refused: with English messages, --also-say en ends
    // here.
    if (languageKnown && request.alsoSay == tombala::messagesLanguage()) {
      return tombala::reportMistake(PROGRAM, sameLanguageTwiceText(*request.alsoSay));
    }
  }
  if (const Result<Done> checked = checkRequest(request); !checked) {
    return tombala::reportMistake(PROGRAM, checked.error());
  }
  if (!prizesText.empty()) {
    // The amounts, now that whether a price is set is known: a share needs it.
    const Result<PricedPrizes> priced = parsePricedPrizes(prizesText, request.price.has_value());
    if (!priced) {
      return tombala::reportMistake(PROGRAM, fill(tr("{1} is not a list of prizes: {2}"),
                                                  {tombala::quoted(prizesText), priced.error()}));
    }
    for (const PrizeMoney& money : priced->money) {
      // The money is kept when at least one prize has an amount or a share. A plain
      // "corners,tombala" leaves request.money untouched; once one prize qualifies, the whole list
      // is copied, including prizes without money.
      if (money.form != PrizeMoney::Form::NONE) request.money = priced->money;
    }
  }
  // Runs after `every` was copied above, which the --claim-wait rule relies on.
  if (const Result<Done> checked =
          checkRules(request, markingOption->count() > 0, claimWaitOption->count() > 0);
      !checked) {
    return tombala::reportMistake(PROGRAM, checked.error());
  }
  // Filled only when --lang was typed, so that a mode can tell the host's choice from a language
  // taken from the environment.
  if (!language.empty()) request.language = tombala::languageNamed(language);
  // The exclusions above leave at most one of these three fields filled, so the order of the tests
  // decides nothing; with none filled, a new game starts.
  if (!request.numbers.empty()) return checkNumbers(request);
  if (!request.report.empty()) return reportNight(request);
  if (!request.resume.empty()) return resumeGame(request);
  return newGame(request);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed standard output is a write error with its reason, not the end of a game.
  return tombala::runProgram(argc, argv, runCommandLine,
                             {.checkStandardOutput = false, .ignoreBrokenPipe = true});
}
