#include <gtest/gtest.h>

#include "sdk/zyl_color.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_time.h"
#include "sdk/zyl_translate.h"
#include "tests/sdk/fake_host.h"

namespace {

using sdk::ZylMath;
using Language = sdk::ZylEnum::LanguageType;

class UtilTest : public testing::Test {
 protected:
  void SetUp() override {
    sdk::ZylTranslate::ClearTranslate(false);
    sdk::ZylTranslate::InitZylTranslate(
        "Key,En,Hans,Hant,Id,Th\n"
        "EnCurrency1,{0}K,,,,\nEnCurrency2,{0}M,,,,\nEnCurrency3,{0}B,,,,\n"
        "EnCurrency4,{0}T,,,,\nCnCurrency1,,{0}万,{0}萬,,\nCnCurrency2,,{0}亿,{0}億,,\n"
        "CnCurrency3,,{0}万亿,{0}兆,,\n"
        "TimeD,{0}d,,,,\nTimeH,{0}h,,,,\nTimeM,{0}m,,,,\nTimeS,{0}s,,,,",
        false);
  }
  void TearDown() override { sdk::ZylTranslate::ClearTranslate(false); }
  sdk_test::FakeHost host_;
};

struct CurrencyCase {
  Language language;
  int64_t count;
  bool round;
  std::string text;
};

TEST_F(UtilTest, CurrencyToStringSinglePrecisionRule) {
  const CurrencyCase cases[] = {
      {Language::En, 999, true, "999"},
      {Language::En, 1000, true, "1.00K"},
      {Language::En, 12345, true, "12.34K"},  // 1234.5 in single precision: half to even
      {Language::En, 12355, true, "12.36K"},
      {Language::En, 12349, false, "12.34K"},
      {Language::En, 12349, true, "12.35K"},
      {Language::En, 1999999, false, "1.99M"},
      {Language::En, 1000000000000000, true, "1000.00T"},
      {Language::En, -1500, true, "-1.50K"},
      {Language::En, -999, true, "-999"},
      {Language::En, 0, true, "0"},
      {Language::Zh_Hans, 9999, true, "9999"},
      {Language::Zh_Hans, 12345, true, "1.23万"},
      {Language::Zh_Hant, 123456789, false, "1.23億"},
      {Language::Zh_Hans, 10000000000000000, true, "10000.00万亿"},
      {Language::Ja, 2500000, true, "2.50M"},
  };
  for (const auto& c : cases) {
    sdk::ZylConfig::SetLanguage(c.language, false);
    EXPECT_EQ(ZylMath::CurrencyToString(c.count, c.round), c.text) << c.count;
  }
}

TEST_F(UtilTest, ClockAndDurationTexts) {
  const std::pair<int, std::string> clock[] = {{-1, "···"},        {0, "0"},      {59, "59"},
                                               {60, "1:00"},       {307, "5:07"}, {3600, "1:00:00"},
                                               {97389, "27:03:09"}};
  for (const auto& [s, text] : clock) {
    EXPECT_EQ(ZylMath::TimestampToStringNumberS(s), text) << s;
  }
  struct Duration {
    int seconds;
    int limit;
    std::string text;
  };
  const Duration durations[] = {
      {-5, 2, "···"},       {42, 3, "42s"},         {125, 1, "2m"},         {125, 2, "2m5s"},
      {3600, 3, "1h0m0s"},  {3660, 1, "1h"},        {3660, 2, "1h1m"},      {90061, 2, "1d1h"},
      {90061, 3, "1d1h1m"}, {90061, 0, "1d1h1m1s"}, {90061, 7, "1d1h1m1s"}, {86400, 1, "1d"}};
  for (const auto& d : durations) {
    EXPECT_EQ(ZylMath::TimestampToStringS(d.seconds, d.limit), d.text) << d.seconds;
  }
  const std::pair<int, std::string> compact[] = {
      {-3, "-3s"}, {59, "59s"}, {307, "5m 07s"}, {7500, "2h 05m"}, {273600, "3d 4h"}};
  for (const auto& [s, text] : compact) {
    EXPECT_EQ(ZylMath::TimestampToString(s), text) << s;
  }
  EXPECT_EQ(ZylMath::TimestampToStringM(45), "45m");
  EXPECT_EQ(ZylMath::TimestampToStringM(120), "2h");
  EXPECT_EQ(ZylMath::TimestampToStringM(125), "2h5m");
  EXPECT_EQ(ZylMath::TimestampToStringM(1500), "1d1h");
  EXPECT_EQ(ZylMath::TimestampToStringCD(5.25f), "5.2");
  EXPECT_EQ(ZylMath::TimestampToStringCD(125.9f), "2:05");
}

TEST_F(UtilTest, AbbreviatedNumbers) {
  const std::pair<int64_t, std::string> cases[] = {
      {999, "999"},           {1234, "1.23K"},          {12345, "12.3K"},
      {123456, "123K"},       {2500000, "2.50M"},       {1500000000, "1.50B"},
      {250000000000, "250B"}, {3400000000000, "3.40T"}, {123000000000000, "123T"}};
  for (const auto& [n, text] : cases) {
    EXPECT_EQ(ZylMath::ulongToString(n), text) << n;
    if (n <= INT32_MAX) {
      EXPECT_EQ(ZylMath::uintToString(static_cast<int32_t>(n)), text) << n;
    }
  }
  EXPECT_EQ(ZylMath::intToString(-1234), "-1.23K");
  EXPECT_EQ(ZylMath::longToString(-2500000), "-2.50M");
}

TEST(QueryTest, DecodeQueryParameters) {
  auto query = sdk::ZylStatic::DecodeQueryParameters("https://h.test/p?a=1&b=2;a=3&c&x=y=z#f");
  EXPECT_EQ(query, (std::map<std::string, std::string>{
                       {"a", "1,3"}, {"b", "2"}, {"c", ""}, {"x", "y=z"}}));
  EXPECT_TRUE(sdk::ZylStatic::DecodeQueryParameters("https://h.test/p").empty());
  EXPECT_TRUE(sdk::ZylStatic::DecodeQueryParameters("https://h.test/p?").empty());
  EXPECT_EQ(sdk::ZylStatic::DecodeQueryParameters("?k=%2B")["k"], "%2B");
}

TEST(ScreenTest, FitsTheDesignToTheScreen) {
  auto tall = sdk::ZylScreen::FitFor(1080, 2340);
  EXPECT_FLOAT_EQ(tall.widthUI, 750);
  EXPECT_NEAR(tall.heightUI, 1625, 0.01);
  EXPECT_FLOAT_EQ(tall.widthTrue, 750);
  EXPECT_NEAR(tall.heightTrue, 1625, 0.01);
  auto wide = sdk::ZylScreen::FitFor(1536, 2048);
  EXPECT_FLOAT_EQ(wide.heightUI, 1000);
  EXPECT_FLOAT_EQ(wide.widthTrue, 1000.5);
  EXPECT_FLOAT_EQ(wide.heightTrue, 1334);
  auto landscape = sdk::ZylScreen::FitFor(2048, 1536);
  EXPECT_FLOAT_EQ(landscape.widthTrue, 1000.5);
}

TEST(ColorTest, HexTexts) {
  EXPECT_EQ(sdk::ZylColor::ToHex16(sdk::ZylColor::ColorWithRGBA(255, 128, 0, 80)), "#FF800050");
  EXPECT_EQ(sdk::ZylColor::ColorHex16toRGB("0xFF8000"), sdk::ZylColor::ColorWithRGB(255, 128, 0));
  EXPECT_EQ(sdk::ZylColor::ColorHex16toRGB("0xzz8000"), (sdk::Color{0, 0, 0, 1}));
  EXPECT_EQ(sdk::ZylColor::ColorHex10toRGB(0x7F102030), sdk::ZylColor::ColorWithRGB(16, 32, 48));
  EXPECT_EQ(sdk::ZylString::RichTextWithColor("x", sdk::ZylColor::ColorWithRGB(1, 2, 3)),
            "<color=#010203FF>x</color>");
  EXPECT_EQ(sdk::ZylString::BracketsCN("国际服"), "【国际服】");
}

TEST(TimeTest, WeekdaysStartOnMonday) {
  // 2026-12-27 is a Sunday; its week's Monday is 2026-12-21.
  const sdk::ZylDateTime sunday{1798372800 + 3600, false};
  EXPECT_EQ(sdk::ZylTime::GetMonday(sunday).seconds, 1797811200);
  EXPECT_EQ(sdk::ZylTime::GetNextMonday(sunday).seconds, 1797811200 + 7 * 86400);
  EXPECT_EQ(sdk::ZylTime::UnixTimeStampToDateTime(1.5, false).seconds, 1);
}

TEST(GeometryTest, RotationBetweenPoints) {
  EXPECT_FLOAT_EQ(ZylMath::getRotationBetweenPoint({0, 0}, {0, 5}), 90);
  EXPECT_FLOAT_EQ(ZylMath::getRotationBetweenPoint({0, 0}, {-5, 0}), 180);
  EXPECT_NEAR(ZylMath::getRotationBetweenPoint({0, 0}, {1, -1}), 315, 1e-4);
  EXPECT_NEAR(ZylMath::getRotationBetweenPoint({0, 0}, {-1, -1}), 225, 1e-4);
  EXPECT_FLOAT_EQ(ZylMath::getDistanceBetweenPoint({0, 0}, {3, 4}), 5);
}

}  // namespace
