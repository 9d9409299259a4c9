// The words the room's pages show, named by keys that the templates ({{t:KEY}}) and the
// scripts use, each a message of the catalogue in the language set up (messages.h).
#pragma once

#include <string>
#include <string_view>

namespace tombala::web {

// The text of `key` in the language set up, with "{NAME}" marks where the page puts its values
// (for example "Card {N}"); a call's number is worded as the terminal words it (callWording,
// wording.h). An unknown key is a bug in a page (failFast).
std::string pageText(std::string_view key);

// Every text the pages' scripts use, as one JSON object of key to text, for the page to carry.
std::string scriptTextsJson();

}  // namespace tombala::web
