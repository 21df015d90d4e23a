// The SDK's small clients of the services server against the stand-in on loopback: the
// real-name record, referral and share codes, short links, news; and the share image.
#include <gtest/gtest.h>

#include <httplib.h>

#include "platform/core/clipboard.h"
#include "platform/outside/qr_encoder.h"
#include "sdk/anti_indulgence_api.h"
#include "sdk/host/sdk_host.h"
#include "sdk/news_manager.h"
#include "sdk/promotion.h"
#include "sdk/real_name_auth.h"
#include "sdk/short_url.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_share.h"
#include "sdk/zyl_static.h"
#include "standin/servers/services_store.h"
#include "tests/sdk/login_fixture.h"

namespace {

using sdk::ZylSDK;
using sdk::ZylSDKHttp;
using EC = sdk::ZylSDKHttp::ErrorCode;

constexpr const char* kAdultId = "11010519491231002X";

class ServicesClientsTest : public testing::Test, protected sdk_test::LoginFixture {
 protected:
  // Logs a guest of the device in, as the guest button would store it.
  uint32_t LoginGuest(const std::string& device) {
    world.host.bridge->deviceId = device;
    world.host.Reconfigure();
    bool done = false;
    ZylSDKHttp::GetGuestAccount([&](ZylSDKHttp::HttpCode, const sdk::Json& reply) {
      const auto data = ZylSDKHttp::ReadLoginData(reply);
      EXPECT_TRUE(data) << reply.dump();
      if (data) {
        ZylSDK::Account(data->user_id);
        ZylSDK::PlayerID(data->player_id);
        ZylSDK::Token(data->token);
        ZylSDK::Guest(true);
      }
      done = true;
    });
    EXPECT_TRUE(world.RunUntil([&] { return done; }));
    return ZylSDK::Account();
  }
  template <class Start>
  void Wait(Start start) {
    bool done = false;
    start([&done] { done = true; });
    ASSERT_TRUE(world.RunUntil([&] { return done; }));
  }
  bool NoLogHas(const std::string& text) {
    for (const auto* lines : {&world.host.logs, &world.host.errors}) {
      for (const std::string& line : *lines) {
        if (line.find(text) != std::string::npos) {
          ADD_FAILURE() << "logged: " << line;
          return false;
        }
      }
    }
    return true;
  }
  std::string ShareCode(const std::string& uri) { return sdk::EncodeBase64(uri); }
};

TEST_F(ServicesClientsTest, RealNameRecordIsRegisteredTrimmedAndThenReadLocally) {
  const uint32_t account = LoginGuest("device-real-name");
  const uint32_t player = ZylSDK::PlayerID();
  sdk::RealNameAuth& auth = sdk::AntiIndulgence::Api::RealName();

  // A failed local check never reaches the server.
  EC code = EC::WCodeSuccess;
  auth.RequestRealNameAuth(player, kAdultId, "Zhang", [&](EC c) { code = c; });
  EXPECT_EQ(code, EC::WCodeRealNameVerifyFail);
  EXPECT_FALSE(app.Store().RealName(account));

  // A stray space is trimmed before the number is checked, sent and stored.
  Wait([&](auto done) {
    auth.RequestRealNameAuth(player, std::string(" ") + kAdultId + "\t", "张三", [&, done](EC c) {
      code = c;
      done();
    });
  });
  EXPECT_EQ(code, EC::WCodeSuccess);
  ASSERT_TRUE(app.Store().RealName(account));
  EXPECT_EQ(app.Store().RealName(account)->first, kAdultId);
  const std::string idKey = std::string(sdk::RealNameAuth::kIdNumber) + std::to_string(player);
  EXPECT_EQ(sdk::SdkHost::Preferences().GetString(idKey), kAdultId);
  EXPECT_TRUE(sdk::AntiIndulgence::Api::CanPlay(*sdk::SdkHost::Preferences().GetString(idKey)));

  // Read back from the store without a request.
  std::string id, name;
  auth.RequestGetRealNameAuthInfo(player, [&](const std::string& i, const std::string& n, EC c) {
    id = i;
    name = n;
    code = c;
  });
  EXPECT_EQ(id, kAdultId);
  EXPECT_EQ(name, "张三");
  EXPECT_TRUE(world.host.Logged("请求实名信息:使用本地数据"));

  // From the server when the store has none.
  sdk::SdkHost::Preferences().DeleteKey(idKey);
  id.clear();
  Wait([&](auto done) {
    auth.RequestGetRealNameAuthInfo(player,
                                    [&, done](const std::string& i, const std::string&, EC c) {
                                      id = i;
                                      code = c;
                                      done();
                                    });
  });
  EXPECT_EQ(code, EC::WCodeSuccess);
  EXPECT_EQ(id, kAdultId);
  EXPECT_EQ(sdk::SdkHost::Preferences().GetString(idKey), kAdultId);

  // A second record is refused with the server's code.
  Wait([&](auto done) {
    auth.RequestRealNameAuth(player, "110105199001011232", "李四", [&, done](EC c) {
      code = c;
      done();
    });
  });
  EXPECT_EQ(code, EC::WCodeRealNameVerifyFail);
  // Personal values never reach the log.
  NoLogHas(kAdultId);
  NoLogHas("张三");
  NoLogHas("110105199001011232");
}

TEST_F(ServicesClientsTest, ShareCodesNameAPromoterOfTheEnvironmentInForce) {
  const std::string st = sdk::ZylEnum::Name(sdk::ZylServer::GetServerType());
  ASSERT_EQ(st, "Dev");
  struct Case {
    std::string clipboard;
    uint32_t promoter;
  } cases[] = {
      {ShareCode("sorrelgrove:///share?st=Dev&id=12"), 12},
      {ShareCode("sorrelgrove://any.host/share?id=12&st=Dev"), 12},
      {ShareCode("SORRELGROVE:/share?st=Dev;id=7"), 7},
      {ShareCode("sorrelgrove:///share?st=FormalCn&id=12"), 0},   // another environment
      {ShareCode("sorrelgrove:///share?st=Dev&id=12&id=13"), 0},  // "12,13"
      {ShareCode("sorrelgrove:///share?st=Dev&id=0"), 0},
      {ShareCode("sorrelgrove:///share?st=Dev&id=4294967295"), 4294967295u},
      {ShareCode("sorrelgrove:///share?st=Dev&id=4294967296"), 0},
      {ShareCode("sorrelgrove:///share?st=Dev&id=-1"), 0},
      {ShareCode("sorrelgrove:///share?st=Dev"), 0},
      {ShareCode("https://web.test/share?st=Dev&id=12"), 0},  // another scheme
      {ShareCode("sorrelgrove:///invite?st=Dev&id=12"), 0},   // another path
      {ShareCode("sorrelgrove:///share/?st=Dev&id=12"), 0},
      {ShareCode("hello, not a uri"), 0},
      {"not Base64 at all", 0},
      {"", 0},
      {ShareCode("sorrelgrove:///share?st=Dev&id=12").substr(1), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdk::Promotion::ParseShareCode(c.clipboard), c.promoter) << c.clipboard;
  }
}

TEST_F(ServicesClientsTest, AutoBindBindsTheClipboardsPromoterAndTheCountsFollow) {
  const uint32_t promoter = LoginGuest("device-promoter");
  const std::string shareUrl = sdk::Promotion::GetMyShareUrl();
  const auto query = sdk::ZylStatic::DecodeQueryParameters(shareUrl);
  EXPECT_EQ(query.at("id"), std::to_string(promoter));
  EXPECT_EQ(query.at("Channel"), "Android_Google");
  EXPECT_EQ(query.at("st"), "Dev");
  EXPECT_EQ(query.at("s"), ZylSDKHttp::QueryValue(app.BaseUrl()));
  EXPECT_EQ(
      shareUrl.rfind(app.BaseUrl() + "documents/promotion/Dev/com.sorrelgrove.farm/index.html?", 0),
      0u)
      << shareUrl;
  // A visit of the share page counts for the promoter.
  httplib::Client web("127.0.0.1", app.Port());
  auto page = web.Get(shareUrl.substr(shareUrl.find("/documents")).c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);

  const uint32_t invitee = LoginGuest("device-invitee");
  ASSERT_NE(invitee, promoter);
  const std::string code = ShareCode("sorrelgrove:///share?st=Dev&id=" + std::to_string(promoter));
  platform::Clipboard::SetText(code);
  sdk::Promotion::AutoBindShareCode();
  // The bind goes out on its own; the bind query is only asked once it has landed.
  ASSERT_TRUE(world.RunUntil([&] { return app.Store().Promoter(invitee) != 0; }));
  std::optional<sdk::Promotion::GetShareBindResp> bind;
  Wait([&](auto done) {
    sdk::Promotion::GetMyShareBind([&, done](const auto& r) {
      bind = r;
      done();
    });
  });
  ASSERT_TRUE(bind);
  EXPECT_EQ(bind->promoter, promoter);
  EXPECT_EQ(platform::Clipboard::Text(), code) << "the clipboard is left as it is";
  // Sent again at a later login: the refusal is only logged.
  sdk::Promotion::AutoBindShareCode();
  ASSERT_TRUE(world.RunUntil([&] { return world.host.Logged("绑定推广失败:"); }));

  // The promoter's own counts.
  ZylSDK::Account(promoter);
  ZylSDK::Token(app.Store().IssueToken(promoter));
  int32_t clicks = -1, rewarded = -1;
  std::optional<sdk::Promotion::Passives> passives;
  Wait([&](auto done) {
    sdk::Promotion::GetShareClickCount([&, done](int32_t n) {
      clicks = n;
      done();
    });
  });
  Wait([&](auto done) {
    sdk::Promotion::GetPromotionRewardedCount([&, done](int32_t n) {
      rewarded = n;
      done();
    });
  });
  Wait([&](auto done) {
    sdk::Promotion::GetPassives([&, done](const auto& p) {
      passives = p;
      done();
    });
  });
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rewarded, 0) << "the invitee is still a guest";
  ASSERT_TRUE(passives);
  ASSERT_EQ(passives->passives.size(), 1u);
  EXPECT_EQ(passives->passives[0].userId, invitee);

  // Without a valid token every query answers its empty value.
  ZylSDK::Token("forged");
  Wait([&](auto done) {
    sdk::Promotion::GetShareClickCount([&, done](int32_t n) {
      clicks = n;
      done();
    });
  });
  Wait([&](auto done) {
    sdk::Promotion::GetPassives([&, done](const auto& p) {
      passives = p;
      done();
    });
  });
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(passives);
}

TEST_F(ServicesClientsTest, ShortLinksKeepTheWholeLongUrl) {
  const std::string longUrl = "http://web.test/page?a=1&b=two words#part";
  std::string shortened;
  Wait([&](auto done) {
    sdk::ShortUrl::ShortenUrl(longUrl, [&, done](const std::string& s) {
      shortened = s;
      done();
    });
  });
  ASSERT_NE(shortened, longUrl);
  ASSERT_EQ(shortened.rfind(ZylSDKHttp::HTTPShortenBaseURL(), 0), 0u);
  httplib::Client web("127.0.0.1", app.Port());
  auto res = web.Get(shortened.substr(shortened.find("/d/")).c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get_header_value("Location"), longUrl);
  // A link the web host refuses comes back unchanged.
  Wait([&](auto done) {
    sdk::ShortUrl::ShortenUrl("ftp://web.test/x", [&, done](const std::string& s) {
      shortened = s;
      done();
    });
  });
  EXPECT_EQ(shortened, "ftp://web.test/x");
}

TEST_F(ServicesClientsTest, NewsAreResolvedSortedAndMarkedRead) {
  EXPECT_FALSE(sdk::NewsManager::news);
  EXPECT_EQ(sdk::NewsManager::NewsCount(), 0);
  EXPECT_FALSE(sdk::NewsManager::isUnreadNews);
  LoginGuest("device-news");
  auto add = [&](int64_t id, const std::string& title) {
    standin::ServicesStore::News news;
    news.id = id;
    news.title = title;
    news.content = R"({"En":"Body"})";
    app.Store().AddNews(news);
  };
  add(3, R"({"En":"Three"})");
  add(10, R"({"En":"Ten","Zh_Hans":"十"})");
  add(7, R"({"En":"Line one\nline two"})");
  add(4, "not json");
  sdk::NewsManager::CheckAllNewsUnread();
  ASSERT_TRUE(world.RunUntil([] { return sdk::NewsManager::news.has_value(); }));
  std::vector<uint64_t> ids;
  for (const sdk::News& item : *sdk::NewsManager::news) {
    ids.push_back(item.id);
  }
  EXPECT_EQ(ids, (std::vector<uint64_t>{10, 7, 4, 3, 1}));
  const auto& list = *sdk::NewsManager::news;
  EXPECT_EQ(list[0].titleByLang, "Ten");
  EXPECT_EQ(list[1].titleByLang, "Line one\nline two");
  EXPECT_EQ(list[2].titleByLang, "") << "an unreadable title does not stop the list";
  EXPECT_EQ(list[3].contentByLang, "Body");
  EXPECT_TRUE(sdk::NewsManager::isUnreadNews);

  for (const sdk::News& item : list) {
    sdk::NewsManager::ReadNew(item);
  }
  EXPECT_FALSE(sdk::NewsManager::isUnreadNews);
  EXPECT_EQ(sdk::SdkHost::Preferences().GetInt("kUnreadNews10"), 1);

  // In Chinese the Chinese title, else the English one.
  UseLanguage("ChineseSimplified");
  bool ok = false;
  Wait([&](auto done) {
    sdk::NewsManager::GetAllNews([&, done](bool r) {
      ok = r;
      done();
    });
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ((*sdk::NewsManager::news)[0].titleByLang, "十");
  EXPECT_EQ((*sdk::NewsManager::news)[3].titleByLang, "Three");

  // A failed fetch keeps the list.
  ZylSDK::Token("forged");
  Wait([&](auto done) {
    sdk::NewsManager::GetAllNews([&, done](bool r) {
      ok = r;
      done();
    });
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(sdk::NewsManager::NewsCount(), 5);
}

TEST(ZylShare, TheImageIsTheCodeScaledWithItsColours) {
  const std::string content = "https://web.test/share?id=12&st=FormalGlobal";
  sdk::ZylShare::BitMatrix matrix;
  const sdk::Color dark{0.2f, 0.4f, 0.6f, 0.5f};
  auto image = sdk::ZylShare::GenerateQRImageWithColor(content, 210, 180, dark, &matrix);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 210);
  EXPECT_EQ(image->height, 180);
  const auto code = platform::QrEncoder::Encode(content);
  ASSERT_TRUE(code.ok());
  const int size = code.value().size;
  const int multiple = 180 / (size + 2);
  const int left = (210 - size * multiple) / 2;
  const int top = (180 - size * multiple) / 2;
  ASSERT_GE(multiple, 1);
  EXPECT_GE(left, multiple) << "at least one module of quiet zone";
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int column = left + x * multiple + multiple / 2;
      const int row = top + y * multiple + multiple / 2;
      ASSERT_EQ(matrix.Get(column, row), code.value().Dark(x, y)) << x << "," << y;
      // Image rows count from the bottom: pixel (x, y) is cell (row y, column x).
      const uint8_t* pixel = image->Pixel(column, row);
      if (code.value().Dark(x, y)) {
        EXPECT_EQ(pixel[0], 51);
        EXPECT_EQ(pixel[3], 128) << "the dark colour's alpha is kept";
      } else {
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[3], 255);
      }
    }
  }
  EXPECT_EQ(image->Pixel(0, 0)[0], 255);
  // Too small a size gives one cell per module with the quiet zone.
  auto small = sdk::ZylShare::Encode(content, 1, 1);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, size + 2);
  EXPECT_FALSE(sdk::ZylShare::Encode("", 100, 100));
}

}  // namespace
