#include "backend/log/log_upload.h"

#include <fstream>

#include "platform/core/application.h"
#include "tests/backend/backend_fixture.h"
#include "tests/support/loopback_server.h"

namespace backend_test {
namespace {

using backend::Logger;
using backend::LogUpload;

class LogUploadTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    server_.server().Put(
        "/api/qn2/log/upload", [this](const httplib::Request& req, httplib::Response& res) {
          std::lock_guard lock(mutex_);
          bodies_.push_back(req.body);
          authorization_ =
              req.has_header("Authorization") ? req.get_header_value("Authorization") : "(none)";
          uid_ = req.get_header_value("Uid");
          cv_ = req.get_header_value("CV");
          res.status = status_;
          res.set_header("Connection", "close");
          res.set_content(answer_, "application/json");
        });
    server_.server().Put("/report", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      bodies_.push_back(req.body);
      authorization_ = req.get_header_value("Authorization");
      res.status = status_;
    });
    server_.Start();
    backend::Consts::InitUrl("m", "ms", server_.Url("/"), "http://127.0.0.1:1", "Dev");
  }

  // Runs one upload to its end; returns "ok" or "code msg".
  std::string Upload() {
    platform::Application app([] { return int64_t{0}; });
    std::string outcome;
    LogUpload::Start(
        [&] { outcome = "ok"; },
        [&](int32_t code, const std::string& msg) { outcome = std::to_string(code) + " " + msg; });
    for (int frame = 0; frame < 2000 && outcome.empty(); ++frame) {
      app.RunFrame(0.005);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return outcome;
  }

  void StartConfig(const std::string& url) {
    std::filesystem::create_directories(dir_.path() / "lua");
    std::ofstream(dir_.path() / "lua" / "loader.lua.out")
        << "config = { logUploadUrl = '" << url << "' }";
    backend::LuaEnvManager::Init();
  }

  testing_support::LoopbackServer server_;
  std::mutex mutex_;
  std::vector<std::string> bodies_;
  std::string authorization_, uid_, cv_;
  int status_ = 200;
  std::string answer_;
};

TEST_F(LogUploadTest, NothingBufferedSucceedsWithoutARequest) {
  EXPECT_EQ(Upload(), "ok");
  EXPECT_TRUE(bodies_.empty());
}

TEST_F(LogUploadTest, TheBufferGoesUpWithTheIdentityHeaders) {
  Logger::GetLogger()->Info("line one");
  EXPECT_EQ(Upload(), "ok");
  ASSERT_EQ(bodies_.size(), 1u);
  EXPECT_NE(bodies_[0].find("line one"), std::string::npos);
  EXPECT_EQ(authorization_, "secret-token-1");
  EXPECT_EQ(uid_, "7");
  EXPECT_EQ(cv_, backend::Consts::VersionText());

  backend::Consts::InitUser(7, kPid, "", "debug");
  EXPECT_EQ(Upload(), "ok");
  EXPECT_EQ(authorization_, "(none)");
}

TEST_F(LogUploadTest, ErrorAnswersGiveTheServersCodeOrMinusThree) {
  Logger::GetLogger()->Info("x");
  status_ = 400;
  answer_ = R"({"code":10005,"msg":"x"})";
  EXPECT_EQ(Upload(), "10005 x");
  answer_ = "not json";
  std::string outcome = Upload();
  EXPECT_EQ(outcome.rfind("-3 ", 0), 0u) << outcome;
  server_.Stop();
  outcome = Upload();
  EXPECT_EQ(outcome.rfind("-3 ", 0), 0u) << outcome;
}

TEST_F(LogUploadTest, TheFailureReportSendsOneLengthPrefixedText) {
  StartConfig(server_.Url("/report"));
  backend::Consts::InitUser(7, kPid, "", "debug");
  std::string text(200, 'e');
  EXPECT_TRUE(LogUpload::UploadLog(text));
  ASSERT_EQ(bodies_.size(), 1u);
  EXPECT_EQ(bodies_[0], std::string("\xc8\x01", 2) + text);
  EXPECT_EQ(authorization_, "");  // sent even when empty
  status_ = 201;
  EXPECT_FALSE(LogUpload::UploadLog("x"));
  status_ = 204;
  EXPECT_FALSE(LogUpload::UploadLog("x"));
}

// The host can never resolve; the refusal must be the rule's, made before any lookup.
TEST_F(LogUploadTest, TheFailureReportGoesOnlyOverHttpsOrToLoopback) {
  EXPECT_FALSE(LogUpload::UploadLog("no configuration"));
  StartConfig("http://example.invalid/report");
  EXPECT_FALSE(LogUpload::UploadLog("carries the token"));
  EXPECT_TRUE(bodies_.empty());
  EXPECT_TRUE(
      ErrorLogged("plain http is refused for a host that is not loopback: example.invalid"));
  EXPECT_FALSE(ErrorLogged("resolve"));
}

TEST_F(LogUploadTest, LengthPrefixesUseSevenBitGroups) {
  EXPECT_EQ(LogUpload::LengthPrefixed(""), std::string(1, '\0'));
  EXPECT_EQ(LogUpload::LengthPrefixed("ab"),
            "\x02"
            "ab");
  EXPECT_EQ(LogUpload::LengthPrefixed(std::string(128, 'q')).substr(0, 2), "\x80\x01");
}

}  // namespace
}  // namespace backend_test

namespace backend_test {
namespace {

TEST_F(LogUploadTest, AnUploadAskedOffTheMainThreadRunsOnIt) {
  Logger::GetLogger()->Info("from the worker");
  platform::Application app([] { return int64_t{0}; });
  std::string outcome;
  std::thread worker([&] {
    LogUpload::Start([&] { outcome = "ok"; },
                     [&](int32_t, const std::string& msg) { outcome = msg; });
  });
  worker.join();
  for (int frame = 0; frame < 2000 && outcome.empty(); ++frame) {
    app.RunFrame(0.005);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(outcome, "ok");
  ASSERT_EQ(bodies_.size(), 1u);
}

}  // namespace
}  // namespace backend_test
