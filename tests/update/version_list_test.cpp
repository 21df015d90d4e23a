#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/luasup/version_list.h"

namespace {

using backend::DecimalVersion;
using backend::ParseVersionList;
using backend::SelectVersion;
using backend::VersionChoice;

TEST(DecimalVersionTest, ComparesAsExactDecimals) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"1.3", "1.3", 0},        {"1.30", "1.3", 0},      {"01.3", "1.3", 0}, {"1.10", "1.9", -1},
      {"1.2", "1.3", -1},       {"10", "9.99", 1},       {"1", "1.0", 0},    {"0.1", "0", 1},
      {"1.2999999", "1.3", -1}, {"1.3000001", "1.3", 1},
  };
  for (const Case& c : cases) {
    auto a = DecimalVersion::Parse(c.a);
    auto b = DecimalVersion::Parse(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(DecimalVersion::Compare(*a, *b), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(DecimalVersion::Compare(*b, *a), -c.order) << c.b << " vs " << c.a;
  }
}

TEST(DecimalVersionTest, RefusesWhatIsNotADecimal) {
  for (const char* text : {"", " ", "1.", ".5", "1.2.3", "-1", "+1", "1e3", "1,2", "abc", "1 .2"}) {
    EXPECT_FALSE(DecimalVersion::Parse(text)) << text;
  }
  EXPECT_TRUE(DecimalVersion::Parse(" 1.2 "));
}

TEST(DecimalVersionTest, AppVersionReadsItsLeadingDecimal) {
  EXPECT_EQ(DecimalVersion::ParsePrefix("0.1.0").Text(), "0.1");
  EXPECT_EQ(DecimalVersion::ParsePrefix("1.10").Text(), "1.1");
  EXPECT_EQ(DecimalVersion::ParsePrefix("2").Text(), "2");
  EXPECT_EQ(DecimalVersion::ParsePrefix("beta").Text(), "0");
}

TEST(VersionListTest, ReadsLinesAndSkipsEmptyOnes) {
  auto items = ParseVersionList("\n 7 , 1.0 ,-5, FALSE \r\n\n8,1.2,1700000000,True,extra,fields\n");
  ASSERT_TRUE(items.ok()) << items.message();
  ASSERT_EQ(items.value().size(), 2u);
  EXPECT_EQ(items.value()[0].LuaVersion, 7u);
  EXPECT_EQ(items.value()[0].ClientVersion, "1.0");
  EXPECT_EQ(items.value()[0].ReleaseTime, -5);
  EXPECT_FALSE(items.value()[0].ForceClientUpdate);
  EXPECT_EQ(items.value()[1].LuaVersion, 8u);
  EXPECT_TRUE(items.value()[1].ForceClientUpdate);
  EXPECT_TRUE(ParseVersionList("").ok());
}

TEST(VersionListTest, OneBadLineRejectsTheWholeList) {
  const char* lists[] = {
      "7,1.0,0,false\n8,1.2,0",            // three fields
      "-1,1.0,0,false",                    // negative script version
      "4294967296,1.0,0,false",            // beyond 32 bits
      "7,one,0,false",                     // client version not a number
      "7,1.0,soon,false",                  // release time not a number
      "7,1.0,0,yes",                       // force flag
      "7,1.0,99999999999999999999,false",  // beyond 64 bits
  };
  for (const char* list : lists) {
    EXPECT_FALSE(ParseVersionList(list).ok()) << list;
  }
}

TEST(VersionListTest, RefusesAnEndlessList) {
  std::string list;
  for (int i = 0; i < 10001; ++i) {
    list += "1,1.0,0,false\n";
  }
  EXPECT_FALSE(ParseVersionList(list).ok());
}

TEST(VersionSelectionTest, ScansFromTheLastLine) {
  struct Case {
    const char* name;
    const char* list;
    const char* app;
    uint32_t local;
    VersionChoice::Kind kind;
    uint32_t chosen;
    bool newer;
  };
  using Kind = VersionChoice::Kind;
  const Case cases[] = {
      {"skips a line that needs a newer app", "7,1.0,0,false\n8,1.2,0,false\n9,9.0,0,false", "1.2",
       7, Kind::Chosen, 8, true},
      {"a forced line wins", "7,1.0,0,false\n8,1.2,0,false\n9,9.0,0,true", "1.2", 7, Kind::Forced,
       9, false},
      {"every line needs a newer app", "7,2.0,0,false\n8,3.0,0,false", "1.2", 7, Kind::None, 0,
       false},
      {"equal to the installed scripts", "7,1.0,0,false", "1.2", 7, Kind::Chosen, 7, false},
      {"older than the installed scripts", "6,1.0,0,false", "1.2", 7, Kind::Chosen, 6, false},
      {"nothing installed", "1,1.0,0,false", "1.2", 0, Kind::Chosen, 1, true},
      {"same version text fits", "8,1.3,0,false", "1.3", 7, Kind::Chosen, 8, true},
      {"1.10 is below 1.9", "8,1.10,0,false", "1.9", 7, Kind::Chosen, 8, true},
      {"forced line below the app does not force", "9,1.0,0,true", "1.2", 7, Kind::Chosen, 9, true},
      {"newer than local compares unsigned", "4294967295,1.0,0,false", "1.2", 7, Kind::Chosen,
       4294967295u, true},
      {"empty list", "", "1.2", 7, Kind::None, 0, false},
  };
  for (const Case& c : cases) {
    auto items = ParseVersionList(c.list);
    ASSERT_TRUE(items.ok()) << c.name;
    VersionChoice choice =
        SelectVersion(items.value(), DecimalVersion::ParsePrefix(c.app), c.local);
    EXPECT_EQ(choice.kind, c.kind) << c.name;
    if (c.kind != Kind::None) {
      EXPECT_EQ(choice.item.LuaVersion, c.chosen) << c.name;
      EXPECT_EQ(choice.newer, c.newer) << c.name;
    }
  }
}

}  // namespace
