// The table of the pages' words, in the Turkish of the caller's catalogue (po/tr.po): "Kart",
// "takım", "Çekiliş K / 90".
#include "page_texts.h"

#include <array>
#include <nlohmann/json.hpp>

#include "fail_fast.h"

namespace tombala::web {
namespace {

struct PageText {
  std::string_view key;
  std::string_view english;
  std::string_view turkish;
  bool script = false;  // used by the scripts, so sent with every page
};

constexpr std::array TEXTS{
    PageText{"set", "Set {SET}", "Takım {SET}"},
    PageText{"card", "Card {N}", "Kart {N}", true},
    PageText{"call-count", "Call {K} of 90", "Çekiliş {K} / 90", true},
    PageText{"none-yet", "None yet", "Henüz yok", true},
    PageText{"prizes", "Prizes", "İkramiyeler"},
    PageText{"join", "Your card on your phone:", "Kartınız telefonunuzda:"},
    PageText{"sound-on", "Sound on", "Sesi aç"},
    PageText{"sound-is-on", "Sound is on", "Ses açık", true},
    PageText{"waiting", "Waiting for the game…", "Oyun bekleniyor…"},
    PageText{"latest", "Latest number", "Son sayı"},
    PageText{"prizes-won", "Prizes won", "Kazanılan ikramiyeler"},
    PageText{"another-card", "Another card", "Başka bir kart"},
    PageText{"in-play", "In play", "Oyunda", true},
    PageText{"not-in-play", "Not in play", "Oyunda değil", true},
    PageText{"row-full", "Row {R}: full", "{R}. sıra: tamam", true},
    PageText{"row-needs", "Row {R}: needs {M}", "{R}. sıra: {M} sayı kaldı", true},
    PageText{"first-cinko", "First çinko", "Birinci çinko", true},
    PageText{"second-cinko", "Second çinko", "İkinci çinko", true},
    PageText{"tombala", "Tombala", "Tombala", true},
    PageText{"prize-board", "{PRIZE}: {CARDS} (set {SET}), call {K}",
             "{PRIZE}: {CARDS} (takım {SET}), çekiliş {K}", true},
    PageText{"prize-card", "{PRIZE} on call {K}", "{PRIZE}, çekiliş {K}", true},
    PageText{"your-card", "Your card", "Kartınız"},
    PageText{"ask", "The number printed on your card (“Card 17”):",
             "Kartınızda yazan numara (“Kart 17”):"},
    PageText{"show-card", "Show my card", "Kartımı göster"},
    PageText{"no-card", "No card {N}", "Kart {N} yok"},
    PageText{"no-card-text",
             "The cards of set {SET} do not include card {N}. Check the number printed above "
             "your card.",
             "{SET} takımının kartları arasında kart {N} yok. Kartınızın üstünde yazan numaraya "
             "bakın."},
    PageText{"try-another", "Try another number", "Başka bir numara deneyin"},
    PageText{"the-board", "The board", "Tahta"},
};

std::string_view chosen(const PageText& text, Language language) {
  return language == Language::TURKISH ? text.turkish : text.english;
}

}  // namespace

std::string_view pageText(Language language, std::string_view key) {
  for (const PageText& text : TEXTS) {
    if (text.key == key) return chosen(text, language);
  }
  failFast("page text: no text named " + std::string(key));
}

std::string scriptTextsJson(Language language) {
  nlohmann::json texts = nlohmann::json::object();
  for (const PageText& text : TEXTS) {
    if (text.script) texts[std::string(text.key)] = std::string(chosen(text, language));
  }
  return texts.dump();
}

}  // namespace tombala::web
