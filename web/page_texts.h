// The words the room's pages show, in English and Turkish: one table for the pages and their
// scripts, kept in one place so that it can move into the message catalogue whole.
#pragma once

#include <string>
#include <string_view>

#include "language.h"

namespace tombala::web {

// The text of `key` in `language`, with "{NAME}" marks where the page puts its values (for
// example "Card {N}"). An unknown key is a bug in a page (failFast).
std::string_view pageText(Language language, std::string_view key);

// Every text the pages' scripts use, as one JSON object of key to text, for the page to carry.
std::string scriptTextsJson(Language language);

}  // namespace tombala::web
