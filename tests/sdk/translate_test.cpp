#include <gtest/gtest.h>

#include <set>

#include "sdk/host/sdk_host.h"

#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_translate.h"
#include "tests/sdk/fake_host.h"

namespace {

using sdk::ZylTranslate;
using Language = sdk::ZylEnum::LanguageType;

// Before any test empties the tables: the first use loads the SDK's two tables.
TEST(ZylTranslateFirstUseTest, LoadsTheSdkTables) {
  sdk_test::FakeHost host;
  EXPECT_EQ(ZylTranslate::Translate("sdkOK", Language::Zh_Hans), "确定");
  EXPECT_EQ(ZylTranslate::Translate("TimeS", Language::Th), "{0}วิ");
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();
}

class ZylTranslateTest : public testing::Test {
 protected:
  void SetUp() override {
    ZylTranslate::ClearTranslate(false);
    ZylTranslate::ClearTranslate(true);
    host_.logs.clear();
    host_.errors.clear();
  }
  void TearDown() override {
    ZylTranslate::ClearTranslate(false);
    ZylTranslate::ClearTranslate(true);
  }
  sdk_test::FakeHost host_;
};

TEST_F(ZylTranslateTest, LookupFallbacks) {
  ZylTranslate::InitZylTranslate(
      "Key,En,Hans,Hant,Id,Th\n"
      "both,game en,,,,\n"
      "full,F-en,F-hans,F-hant,F-id,F-th\n"
      "lonely\n"
      "noenglish,,hans only",
      false);
  ZylTranslate::InitZylTranslate("Key,En,Hans,Hant,Id,Th\nboth,sdk en,sdk hans,,,", true);

  // The game table wins and falls back to its own English, never to the SDK's text.
  EXPECT_EQ(ZylTranslate::Translate("both", Language::Zh_Hans), "game en");
  EXPECT_TRUE(host_.Logged("翻译本地化失败Key：both\n语言：Zh_Hans"));
  EXPECT_TRUE(host_.errors.empty());

  const std::pair<Language, std::string> columns[] = {
      {Language::En, "F-en"}, {Language::Zh_Hans, "F-hans"}, {Language::Zh_Hant, "F-hant"},
      {Language::Id, "F-id"}, {Language::Th, "F-th"},        {Language::Ja, "F-en"},
      {Language::Ko, "F-en"}, {Language::Vi, "F-en"},        {Language::Ar, "F-en"},
      {Language::All, "F-en"}};
  host_.logs.clear();
  for (const auto& [language, text] : columns) {
    EXPECT_EQ(ZylTranslate::Translate("full", language), text);
  }
  EXPECT_TRUE(host_.logs.empty()) << "Japanese and the others read the English cell silently";

  EXPECT_EQ(ZylTranslate::Translate("lonely", Language::En), "lonely");
  EXPECT_TRUE(host_.Logged("没有英语：lonely"));
  EXPECT_EQ(ZylTranslate::Translate("noenglish", Language::Th), "");

  host_.logs.clear();
  host_.errors.clear();
  EXPECT_EQ(ZylTranslate::Translate("TODOLater text", Language::En), "Later text");
  EXPECT_TRUE(host_.logs.empty() && host_.errors.empty());
  EXPECT_EQ(ZylTranslate::Translate("missing", Language::En), "missing");
  EXPECT_TRUE(host_.Logged("翻译失败Key：missing"));
}

TEST_F(ZylTranslateTest, CellRules) {
  ZylTranslate::InitZylTranslate(
      "Key,En,Hans,Hant,Id,Th\r\n"
      "mark,a，b【】c,甲，乙【】丙,甲，乙【】丙,x，y【】z,t，u【】v\r\n"
      "crlast,one,二,三,empat,\r\n"
      "crfull,one,二,三,empat,ห้า\r\n",
      false);
  EXPECT_EQ(ZylTranslate::Translate("mark", Language::En), "a,b\nc");
  EXPECT_EQ(ZylTranslate::Translate("mark", Language::Zh_Hans), "甲，乙\n丙");
  EXPECT_EQ(ZylTranslate::Translate("mark", Language::Zh_Hant), "甲，乙\n丙");
  EXPECT_EQ(ZylTranslate::Translate("mark", Language::Id), "x,y\nz");
  EXPECT_EQ(ZylTranslate::Translate("mark", Language::Th), "t,u\nv\r");
  // A last cell holding only the carriage return is missing; a real one keeps it.
  EXPECT_EQ(ZylTranslate::Translate("crlast", Language::Th), "one");
  EXPECT_EQ(ZylTranslate::Translate("crfull", Language::Th), "ห้า\r");
  EXPECT_TRUE(ZylTranslate::HasTranslate(""));  // the empty last line is a row
}

TEST_F(ZylTranslateTest, DuplicateKeysKeepTheFirstRow) {
  ZylTranslate::InitZylTranslate("h\nk,first\n", false);
  ZylTranslate::InitZylTranslate("h\nk,second\n", false);
  EXPECT_EQ(ZylTranslate::Translate("k", Language::En), "first");
  EXPECT_TRUE(host_.Logged("翻译数据异常，重复的KEY：k"));
  EXPECT_TRUE(host_.Logged("翻译数据异常，重复的KEY："));  // the second empty last line
}

TEST_F(ZylTranslateTest, Formatting) {
  ZylTranslate::InitZylTranslate("h\none,Got {0} items\nthree,{2}-{1}-{0}-{0}", false);
  EXPECT_EQ(ZylTranslate::Translate("one", 5), "Got 5 items");
  EXPECT_EQ(ZylTranslate::Translate("three", "a", std::string("b"), 3), "3-b-a-a");
  EXPECT_EQ(ZylTranslate::Translate("one", "{1}"), "Got {1} items");
}

// The SDK's own tables: every key the SDK uses, with a text in all five columns.
TEST(SdkTablesTest, EveryKeyHasAllFiveTexts) {
  sdk_test::FakeHost host;
  ZylTranslate::ClearTranslate(true);
  ZylTranslate::ClearTranslate(false);
  for (const char* name : {"CSV/translate_sdk", "CSV/translate_util"}) {
    auto text = sdk::SdkHost::Resources().ReadText(name);
    ASSERT_TRUE(text) << name;
    ZylTranslate::InitZylTranslate(*text, true);
  }
  std::vector<std::string> keys = {"sdkNetworkError",
                                   "sdkOK",
                                   "sdkCancel",
                                   "sdkGuest",
                                   "sdkGuestID",
                                   "sdkPasswordPlease",
                                   "sdkCodePlease",
                                   "sdkServerChange",
                                   "sdkServerChangeTip",
                                   "sdkOfflineMode",
                                   "sdkOfflineModeInfo",
                                   "sdkNoWechat",
                                   "sdkLogin",
                                   "sdkLogOut",
                                   "sdkGuestLogOutTip",
                                   "sdkEnterPasswordPlease",
                                   "sdkCode",
                                   "sdkAgreementTip",
                                   "sdkAccountSwitch",
                                   "sdkAccountSwitchTip",
                                   "sdkPhonePlease",
                                   "sdkPhoneCorrect",
                                   "sdkNext",
                                   "sdkLogo",
                                   "sdkLoginGuest",
                                   "sdkLinkChange",
                                   "sdkGuestTip",
                                   "sdkGuestLink",
                                   "sdkFoget",
                                   "sdkEmailPlease",
                                   "sdkEmailCorrect",
                                   "sdkCodeWait",
                                   "sdkCodeSend",
                                   "sdkChange",
                                   "sdkAgreementPrivacy",
                                   "sdkAgreementAccount",
                                   "sdkAgreement",
                                   "sdkAccountCenter",
                                   "sdkPhoneNumber:",
                                   "sdkEmail:",
                                   "ConnectError",
                                   "FormalGlobal",
                                   "FormalCn",
                                   "TimeD",
                                   "TimeH",
                                   "TimeM",
                                   "TimeS",
                                   "EnCurrency1",
                                   "EnCurrency2",
                                   "EnCurrency3",
                                   "EnCurrency4",
                                   "CnCurrency1",
                                   "CnCurrency2",
                                   "CnCurrency3"};
  for (const char* type : {"Phone", "Wechat", "Google", "Facebook", "Email"}) {
    keys.push_back(std::string("sdk") + type);
    keys.push_back(std::string("sdkLink") + type);
  }
  for (auto code : sdk::ZylSDKHttp::AllErrorCodes()) {
    keys.push_back(sdk::ZylSDKHttp::ErrorCodeName(static_cast<int32_t>(code)));
  }
  host.logs.clear();
  host.errors.clear();
  for (const auto& key : keys) {
    std::set<std::string> texts;
    for (auto language :
         {Language::En, Language::Zh_Hans, Language::Zh_Hant, Language::Id, Language::Th}) {
      const std::string text = ZylTranslate::Translate(key, language);
      EXPECT_FALSE(text.empty()) << key;
      EXPECT_EQ(text.find('\r'), std::string::npos) << key;
      texts.insert(text);
    }
  }
  EXPECT_TRUE(host.logs.empty()) << host.logs.front();
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();
  EXPECT_EQ(ZylTranslate::Translate("sdkCodeWait", Language::Zh_Hans), "{0}秒后重发");
  ZylTranslate::ClearTranslate(true);
}

}  // namespace
