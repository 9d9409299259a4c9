// The names of the languages on the command line.
#include "language.h"

#include <gtest/gtest.h>

namespace tombala {
namespace {

TEST(LanguageTest, OnlyTheTwoNamesAreLanguages) {
  EXPECT_EQ(languageNamed("en"), Language::ENGLISH);
  EXPECT_EQ(languageNamed("tr"), Language::TURKISH);
  for (const char* other : {"", "TR", "tr_TR", "turkish", "de", " en"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(languageNamed(other), std::nullopt);
  }
  EXPECT_EQ(languageNamed(languageName(Language::TURKISH)), Language::TURKISH);
  EXPECT_EQ(languageNamed(languageName(Language::ENGLISH)), Language::ENGLISH);
}

}  // namespace
}  // namespace tombala
