// The fish book's rows: which variants are caught, and a book without a row of a creature.
#include <gtest/gtest.h>

#include <string>

#include "game/beach/fish_book.h"

namespace game {
namespace {

TEST(FishBook, ARowIsUnlockedByAnyOfItsFourVariants) {
  struct Case {
    const char* name;
    bool unlocks[4];
    bool any;
  };
  const Case cases[] = {
      {"none caught", {false, false, false, false}, false},
      {"small", {true, false, false, false}, true},
      {"mid", {false, true, false, false}, true},
      {"big", {false, false, true, false}, true},
      {"max", {false, false, false, true}, true},
      {"all", {true, true, true, true}, true},
  };
  for (const Case& c : cases) {
    FishBookData row;
    row.unlock1 = c.unlocks[0];
    row.unlock2 = c.unlocks[1];
    row.unlock3 = c.unlocks[2];
    row.unlock4 = c.unlocks[3];
    EXPECT_EQ(row.IsUnlock(), c.any) << c.name;
    // Variants count from 1 and the table from 0, so variant 3 is checked against unlocks[2].
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(row.IsUnlock(k), c.unlocks[k - 1]) << c.name << ", variant " << k;
    }
    // 0 and 5 lie just outside the variants and must read as not caught, even in the row where all
    // four flags are set.
    EXPECT_FALSE(row.IsUnlock(0)) << c.name;
    EXPECT_FALSE(row.IsUnlock(5)) << c.name;
  }
}

TEST(FishBook, TheBookStartsEmptyAndAMissingRowReadsAsNothingCaught) {
  // This is a reference to the one shared book, so the check for emptiness holds only while no
  // earlier test leaves rows in it; the clear at the end keeps that so.
  auto& book = FishBook::fishBookDataDic();
  EXPECT_TRUE(book.empty());
  // The row handed back for a missing creature still carries the type asked for.
  const FishBookData missing = FishBook::RowOf(4);
  EXPECT_EQ(missing.fishType, 4);
  EXPECT_FALSE(missing.IsUnlock());

  FishBookData crab;
  crab.Id = 9;
  crab.fishType = 3;
  crab.unlock3 = true;
  book[3] = crab;
  const FishBookData found = FishBook::RowOf(3);
  EXPECT_EQ(found.Id, 9);
  // Only the third flag is set, so variants 3 and 1 together show that each number reads its own
  // flag.
  EXPECT_TRUE(found.IsUnlock(3));
  EXPECT_FALSE(found.IsUnlock(1));
  book.clear();
}

}  // namespace
}  // namespace game
