// The compliance kit without a server: identity-number checks and ages, the name rule, the
// sensitive-word filter and the calendar of holidays.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sdk/anti_indulgence_api.h"
#include "sdk/holiday_verify.h"
#include "sdk/id_card_verify.h"
#include "sdk/lunar_solar_converter.h"
#include "sdk/sensitive_words.h"
#include "tests/sdk/fake_host.h"

namespace {

using sdk::CivilDate;
using sdk::IdCardVerify;
using sdk::SensitiveWords;

constexpr const char* kSample = "11010519491231002X";

TEST(IdCardVerify, EighteenCharacterCheck) {
  struct Case {
    const char* id;
    bool valid;
  } cases[] = {
      {kSample, true},
      {"11010519491231002x", true},  // a final lower-case x
      {"  11010519491231002X\t", true},
      {"11010519491231003X", false},  // one digit changed
      {"21010519491231002X", false},
      {"11010519491231002", false},
      {"11010519491231002XX", false},
      {"1101051949123100AX", false},
      {"", false},
      {"110105194912310020", false},  // the wrong check character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IdCardVerify::VerifyId18(c.id), c.valid) << c.id;
  }
  // Every single-digit change of the sample fails.
  const std::string sample = kSample;
  for (size_t i = 0; i < 17; ++i) {
    std::string changed = sample;
    changed[i] = changed[i] == '9' ? '0' : static_cast<char>(changed[i] + 1);
    EXPECT_FALSE(IdCardVerify::VerifyId18(changed)) << changed;
  }
}

TEST(IdCardVerify, FifteenCharacterCheck) {
  struct Case {
    const char* id;
    bool valid;
  } cases[] = {
      {"110105491231002", true},  {" 110105491231002 ", true},
      {"110105000229002", true},   // 2000-02-29
      {"110105010229002", false},  // 2001-02-29
      {"990105491231002", false},  // no such region
      {"010105491231002", false},  // a leading 0
      {"110105491331002", false},  // month 13
      {"11010549123100X", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IdCardVerify::VerifyId15(c.id), c.valid) << c.id;
  }
}

TEST(IdCardVerify, AgeFromTheNumber) {
  const CivilDate today{2026, 6, 15};
  struct Case {
    std::string id;
    int age;
  } cases[] = {
      {kSample, 76},
      {"110105200806150011", 18},  // eighteen today
      {"110105200806160011", 17},  // eighteen tomorrow
      {"110105200807150011", 17},  // a month later
      {"110105491231002", 76},     // 15 characters: born in the 1900s
      {"", 0},
      {" 11010519491231002X", -1},  // not trimmed: 19 characters
      {"110105200813450011", -1},   // no such birth date
      {"1101052008A6150011", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IdCardVerify::GetAgeByIdNo(c.id, today), c.age) << c.id;
  }
}

TEST(AntiIndulgenceApi, MinorsAndNames) {
  sdk_test::FakeHost host;
  const CivilDate today = IdCardVerify::Today();
  auto born = [](int year, int month, int day) {
    char id[32];
    std::snprintf(id, sizeof(id), "110105%04d%02d%02d0011", year, month, day);
    return std::string(id);
  };
  // Born eighteen years ago today: an adult; a day later: a minor.
  const std::string adult = born(today.year - 18, today.month, today.day);
  EXPECT_FALSE(sdk::AntiIndulgence::Api::IsChild(adult)) << adult;
  EXPECT_TRUE(sdk::AntiIndulgence::Api::CanPlay(adult));
  CivilDate later{today.year - 18, today.month, today.day + 1};
  if (!IdCardVerify::IsValidDate(later)) {
    later = {today.year - 18, today.month + 1, 1};
    if (!IdCardVerify::IsValidDate(later)) {
      later = {today.year - 17, 1, 1};
    }
  }
  EXPECT_TRUE(sdk::AntiIndulgence::Api::IsChild(born(later.year, later.month, later.day)));
  EXPECT_TRUE(sdk::AntiIndulgence::Api::IsChild(""));
  EXPECT_TRUE(sdk::AntiIndulgence::Api::IsChild("123"));

  struct Case {
    const char* name;
    const char* id;
    bool valid;
  } cases[] = {
      {"张三", kSample, true},
      {"欧阳娜娜娜娜娜娜娜娜娜娜", kSample, true},     // 12 characters
      {"欧阳娜娜娜娜娜娜娜娜娜娜娜", kSample, false},  // 13
      {"张", kSample, false},
      {"张a", kSample, false},
      {" 张三", kSample, false},  // the name is not trimmed
      {"张三", "11010519491231003X", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdk::AntiIndulgence::Api::VerifyIdName(c.id, c.name), c.valid) << c.name;
  }
}

TEST(SensitiveWords, SkipSetHasItsCharactersOnly) {
  const std::u16string& skip = SensitiveWords::SkipChars();
  EXPECT_EQ(skip.size(), 347u);
  for (char16_t c : skip) {
    EXPECT_FALSE((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        << static_cast<int>(c);
    EXPECT_FALSE(c >= 0x4E00 && c <= 0x9FA5) << static_cast<int>(c);
  }
  EXPECT_EQ(skip.find(u'<'), std::u16string::npos);
  EXPECT_EQ(skip.find(u'>'), std::u16string::npos);
}

TEST(SensitiveWords, MatchesAcrossSkipCharactersOnceInitialised) {
  struct Case {
    std::vector<std::string> words;
    std::string text;
    bool initialised;
    bool has;
  } cases[] = {
      {{"ab", "abcd"}, "xabcx", false, true},
      {{"abcd"}, "xabcx", false, false},
      {{"ab"}, "a b", false, false},
      {{"ab"}, "a b", true, true},
      {{"ab"}, "a.b", true, true},
      {{"ab"}, "A B", true, false},   // no case folding
      {{"ab"}, "ａｂ", true, false},  // no width folding
      {{"a.b"}, "a.b", true, true},   // a skip character inside a word matches as such
      {{"脏话"}, "这是脏，话！", true, true},
      {{"ab"}, "", true, false},
      {{""}, "anything", true, false},
      {{"ab"}, "xxab", false, true},  // at the end of the text
  };
  for (const Case& c : cases) {
    SensitiveWords filter;
    filter.AddWords(c.words);
    if (c.initialised) {
      filter.Init();
    }
    EXPECT_EQ(filter.HasWord(c.text), c.has) << c.text;
  }
}

TEST(SensitiveWords, ReplacesMatchesWithTheSkipCharactersInAndAfterThem) {
  struct Case {
    std::vector<std::string> words;
    std::string text;
    std::string replaced;
  } cases[] = {
      {{"ab"}, "ab, c", "****c"},
      {{"ab"}, "xa.bx", "x***x"},
      {{"ab"}, ".ab", ".**"},  // a skip character before a word stays
      {{"ab", "abcd"}, "abcd ab", "*******"},
      {{"脏话"}, "你脏话吗", "你**吗"},
      {{"ab"}, "nothing", "nothing"},
  };
  for (const Case& c : cases) {
    SensitiveWords filter;
    filter.AddWords(c.words);
    filter.Init();
    EXPECT_EQ(filter.ReplaceWord(c.text, u'*'), c.replaced) << c.text;
  }
}

// Init fills the skip set while other threads check text: it holds the filter's lock like the
// lookups do (run under the address sanitizer, a lookup during an unlocked fill reads freed
// buckets).
TEST(SensitiveWords, InitTakesTheLockOfTheLookups) {
  for (int round = 0; round < 50; ++round) {
    SensitiveWords filter;
    filter.AddWords({"ab"});
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::thread reader([&] {
      while (!done) {
        started = true;
        filter.HasWord("a.b");
        filter.ReplaceWord("a . b", u'*');
      }
    });
    while (!started) {
      std::this_thread::yield();
    }
    filter.Init();
    done = true;
    reader.join();
    EXPECT_TRUE(filter.HasWord("a.b"));
  }
}

TEST(SensitiveWords, WordsMayBeAddedFromAnotherThread) {
  SensitiveWords filter;
  filter.Init();
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) {
      filter.AddWords({"w" + std::to_string(i)});
    }
  });
  for (int i = 0; i < 200; ++i) {
    filter.HasWord("a w1 b");
  }
  writer.join();
  EXPECT_TRUE(filter.HasWord("x w199 y"));
}

TEST(LunarSolarConverter, KnownDatesAndRoundTrips) {
  using sdk::Lunar;
  using sdk::LunarSolarConverter;
  using sdk::Solar;
  struct Case {
    Solar solar;
    Lunar lunar;
  } cases[] = {
      {{2024, 2, 10}, {2024, 1, 1, false}}, {{2024, 2, 9}, {2023, 12, 30, false}},
      {{2023, 3, 22}, {2023, 2, 1, true}},  // the leap second month
      {{2023, 4, 20}, {2023, 3, 1, false}}, {{2020, 5, 23}, {2020, 4, 1, true}},
      {{1984, 2, 2}, {1984, 1, 1, false}},  {{2033, 12, 22}, {2033, 11, 1, true}},
      {{1900, 1, 31}, {1900, 1, 1, false}},
  };
  for (const Case& c : cases) {
    const Lunar lunar = LunarSolarConverter::SolarToLunar(c.solar);
    EXPECT_EQ(lunar.lunarYear, c.lunar.lunarYear) << c.solar.solarYear << "-" << c.solar.solarMonth;
    EXPECT_EQ(lunar.lunarMonth, c.lunar.lunarMonth) << c.solar.solarYear;
    EXPECT_EQ(lunar.lunarDay, c.lunar.lunarDay) << c.solar.solarYear;
    EXPECT_EQ(lunar.isleap, c.lunar.isleap) << c.solar.solarYear;
    const Solar back = LunarSolarConverter::LunarToSolar(c.lunar);
    EXPECT_EQ(back.solarYear, c.solar.solarYear);
    EXPECT_EQ(back.solarMonth, c.solar.solarMonth);
    EXPECT_EQ(back.solarDay, c.solar.solarDay);
  }
  // Every day of the tables' range converts there and back.
  const int64_t first = LunarSolarConverter::SolarToInt(1888, 2, 12);
  const int64_t last = LunarSolarConverter::SolarToInt(2111, 12, 31);
  for (int64_t g = first; g <= last; ++g) {
    const Solar solar = LunarSolarConverter::SolarFromInt(g);
    ASSERT_EQ(LunarSolarConverter::SolarToInt(solar.solarYear, solar.solarMonth, solar.solarDay),
              g);
    const Solar back = LunarSolarConverter::LunarToSolar(LunarSolarConverter::SolarToLunar(solar));
    ASSERT_EQ(LunarSolarConverter::SolarToInt(back.solarYear, back.solarMonth, back.solarDay), g)
        << solar.solarYear << "-" << solar.solarMonth << "-" << solar.solarDay;
  }
}

TEST(HolidayVerify, WeekendsAndHolidays) {
  struct Case {
    CivilDate date;
    bool weekend;
    bool holiday;
  } cases[] = {
      {{2024, 2, 10}, true, true},   // the lunar new year, a Saturday
      {{2024, 2, 9}, false, true},   // the lunar year's last day
      {{2024, 6, 10}, false, true},  // the fifth day of the fifth month
      {{2024, 9, 17}, false, true},  // the fifteenth of the eighth month
      {{2024, 10, 2}, false, true}, {{2024, 4, 4}, false, true},
      {{2024, 6, 8}, true, false},  {{2024, 6, 12}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdk::HolidayVerify::IsWeekend(c.date), c.weekend)
        << c.date.month << "-" << c.date.day;
    EXPECT_EQ(sdk::HolidayVerify::IsHoliday(c.date), c.holiday)
        << c.date.month << "-" << c.date.day;
    EXPECT_EQ(sdk::HolidayVerify::IsWorkDay(c.date), !c.weekend && !c.holiday);
  }
}

}  // namespace
