#include "tools/html_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tools/html_entities.hpp"

namespace zf {
namespace {

// Names from both ends of HTML5's table and between, in either case where the table has both,
// and names it does not hold.
TEST(HtmlText, EveryKindOfEntityNameIsFoundOrNot) {
  struct Case {
    const char* name;
    const char* utf8;
  };
  const Case cases[] = {
      {"AElig", "\xC3\x86"},          {"AMP", "&"},
      {"amp", "&"},                   {"eacute", "\xC3\xA9"},
      {"Eacute", "\xC3\x89"},         {"ndash", "\xE2\x80\x93"},
      {"NotEqualTilde", "\xE2\x89\x82\xCC\xB8"},
      {"CounterClockwiseContourIntegral", "\xE2\x88\xB3"},
      {"zwnj", "\xE2\x80\x8C"},       {"zwj", "\xE2\x80\x8D"},
      {"Amp", ""},                    {"ampx", ""},
      {"", ""},                       {"unknown", ""},
      {"eacute;", ""},                {"zwnjx", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(html_entity(c.name), c.utf8) << c.name;
}

TEST(HtmlText, TagsGoAndEntitiesAreDecodedIntoTheCallersRoom) {
  std::string out = "left over from before";
  plain_of_html("<p>Qu&eacute;bec &amp; <b>Montr&#233;al</b><br>&#xE9;t&eacute; &bogus; a<b", out);
  EXPECT_EQ(out, " Qu\xC3\xA9" "bec & Montr\xC3\xA9" "al \xC3\xA9t\xC3\xA9 &bogus; a<b");
}

}  // namespace
}  // namespace zf
