/*
 * Checks that ZylString puts round or Chinese brackets around a text unchanged: an empty text
 * gives the bare pair, and brackets already there are kept inside.
 */
#include <gtest/gtest.h>

#include "sdk/zyl_string.h"

namespace {

struct BracketCase {
  const char* text;
  const char* round;
  const char* chinese;
};

TEST(BracketsTest, WrapEveryTextTheEmptyOneIncluded) {
  const BracketCase cases[] = {
      {"", "()", "【】"},
      {"2", "(2)", "【2】"},
      {"国际服", "(国际服)", "【国际服】"},
      {"(x)", "((x))", "【(x)】"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::ZylString::Brackets(c.text), c.round) << c.text;
    EXPECT_EQ(sdk::ZylString::BracketsCN(c.text), c.chinese) << c.text;
  }
}

}  // namespace
