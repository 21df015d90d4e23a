#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/application.h"
#include "platform/outside/facebook_login.h"
#include "platform/outside/gallery.h"
#include "platform/outside/qr_encoder.h"
#include "platform/outside/recording_clients.h"
#include "platform/outside/web_view.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(RecordingClients, KeepEveryCallInOrder) {
  RecordingAnalytics analytics;
  analytics.SetUserId("42");
  analytics.LogEvent("level_start", {{"level", "3"}, {"fruit", "1"}});
  EXPECT_EQ(analytics.calls(),
            (std::vector<RecordedCall>{{"SetUserId", {"42"}},
                                       {"LogEvent", {"level_start", "fruit=1", "level=3"}}}));
  RecordingCrashReports crashes;
  crashes.RecordException("Error", "boom", "at Update");
  crashes.SetCustomKey("zone", "1");
  ASSERT_EQ(crashes.calls().size(), 2u);
  EXPECT_EQ(crashes.calls()[0].arguments[2], "at Update");
}

TEST(WebView, OnlyWebAddressesOpen) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {{"https://127.0.0.1/privacy.html", true},
                        {"http://example.test/a?b=c", true},
                        {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},
                        {"https://", false},
                        {"https:///path", false},
                        {"https://host/a b", false},
                        {"--help", false},
                        {"https://host/\n", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsWebAddress(c.url), c.ok) << c.url;
  }
}

TEST(WebView, RecordingViewKeepsAHistoryAndReportsStartsAndErrors) {
  RecordingWebView view;
  std::vector<std::string> started, errors;
  view.SetCallbacks([&](const std::string& u) { started.push_back(u); },
                    [&](const std::string& e) { errors.push_back(e); });
  EXPECT_TRUE(view.LoadUrl("https://a.test/1").ok());
  EXPECT_TRUE(view.LoadUrl("https://a.test/2").ok());
  EXPECT_TRUE(view.CanGoBack());
  EXPECT_FALSE(view.CanGoForward());
  view.GoBack();
  EXPECT_TRUE(view.CanGoForward());
  EXPECT_TRUE(view.LoadUrl("https://a.test/3").ok());  // drops the forward page
  EXPECT_FALSE(view.CanGoForward());
  EXPECT_FALSE(view.LoadUrl("ftp://a.test/").ok());
  EXPECT_EQ(started, (std::vector<std::string>{"https://a.test/1", "https://a.test/2",
                                               "https://a.test/1", "https://a.test/3"}));
  EXPECT_EQ(errors.size(), 1u);
}

TEST(WebView, DesktopViewRefusesANonWebAddressWithoutStartingAnything) {
  DesktopWebView view;
  EXPECT_FALSE(view.LoadUrl("file:///etc/passwd").ok());
  EXPECT_FALSE(view.LoadUrl("-x").ok());
}

TEST(FacebookLogin, ScriptedResultsArriveOnTheMainThreadInALaterFrame) {
  Application app;
  ScriptedFacebookLogin login;
  FacebookLoginClient::Result cancelled;
  cancelled.kind = FacebookLoginClient::Result::Kind::Cancelled;
  login.PushResult(cancelled);
  std::vector<FacebookLoginClient::Result::Kind> got;
  login.LogIn({"public_profile"}, [&](const auto& r) { got.push_back(r.kind); });
  login.LogIn({"email"}, [&](const auto& r) {
    got.push_back(r.kind);
    EXPECT_FALSE(r.accessToken.empty());
  });
  EXPECT_TRUE(got.empty());
  app.RunFrame(0.016);
  EXPECT_EQ(got, (std::vector{FacebookLoginClient::Result::Kind::Cancelled,
                              FacebookLoginClient::Result::Kind::Success}));
  EXPECT_TRUE(login.IsLoggedIn());
  EXPECT_EQ(login.requests().size(), 2u);
  login.LogOut();
  EXPECT_FALSE(login.IsLoggedIn());
}

TEST(Gallery, SavesPngsInsideTheDataFolderOnly) {
  testing_support::TempDir dir;
  Gallery gallery{FileRoot(dir.path())};
  const std::string png("\x89PNG\r\n\x1a\n-rest", 13);
  auto saved = gallery.SaveImage("share_123", png);
  ASSERT_TRUE(saved.ok()) << saved.message();
  EXPECT_EQ(std::filesystem::path(saved.value()), dir.path() / "Gallery/share_123.png");
  std::ifstream in(saved.value(), std::ios::binary);
  std::string back((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(back, png);
  for (const char* bad : {"", "../x", "a/b", ".hidden", "a b"}) {
    EXPECT_FALSE(gallery.SaveImage(bad, png).ok()) << bad;
  }
  EXPECT_FALSE(gallery.SaveImage("plain", "not a png").ok());
}

TEST(QrEncoder, EncodesWithFinderPatternsAndDrawsModules) {
  auto code = QrEncoder::Encode("https://127.0.0.1/r?c=ABC123");
  ASSERT_TRUE(code.ok()) << code.message();
  const QrCode& qr = code.value();
  EXPECT_EQ((qr.size - 17) % 4, 0);  // 21, 25, 29, ... modules
  // The three finder patterns: dark corners, a light ring inside them.
  for (auto [x, y] : {std::pair{0, 0}, {qr.size - 1, 0}, {0, qr.size - 1}}) {
    EXPECT_TRUE(qr.Dark(x, y));
  }
  EXPECT_FALSE(qr.Dark(1, 1));
  EXPECT_TRUE(qr.Dark(3, 3));

  const QrImage image = QrEncoder::ToImage(qr, 3, 4);
  EXPECT_EQ(image.width, (qr.size + 8) * 3);
  auto pixel = [&](int x, int y) {
    return image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
  };
  EXPECT_EQ(pixel(0, 0), 255);            // quiet zone
  EXPECT_EQ(pixel(12, 12), 0);            // first dark module
  EXPECT_EQ(pixel(12 + 3, 12 + 3), 255);  // the finder's light ring

  EXPECT_FALSE(QrEncoder::Encode("").ok());
  EXPECT_FALSE(QrEncoder::Encode(std::string(5000, 'a')).ok());
}

}  // namespace
}  // namespace platform
