#include "backend/http/foreground_handler.h"

#include <thread>

#include "platform/core/application.h"
#include "protocol/system.pb.h"
#include "tests/backend/backend_fixture.h"

namespace backend_test {
namespace {

using backend::ForegroundHandler;

class ForegroundHandlerTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    ForegroundHandler::RegisterDefaultHandler([this](int32_t code, const std::string& msg) {
      seen_.push_back({code, msg});
    });
  }
  void TearDown() override {
    for (int code : {-3, -6, -10}) {
      ForegroundHandler::RegisterErrorHandler(code, nullptr);
    }
    for (int type : {0, 5}) {
      ForegroundHandler::RegisterNotifyHandler(type, nullptr);
    }
    backend::Logger::SetQuitHandler(nullptr);
    BackendFixture::TearDown();
  }
  static protocol::Notify Notice(int32_t type, const std::string& data) {
    protocol::Notify notify;
    notify.set_type(type);
    notify.set_data(data);
    return notify;
  }

  std::vector<std::pair<int32_t, std::string>> seen_;
};

TEST_F(ForegroundHandlerTest, ErrorsFromOtherThreadsArriveInOrderOnTheNextDelivery) {
  std::vector<std::string> order;
  ForegroundHandler::RegisterErrorHandler(
      -3, [&](int32_t, const std::string& msg) { order.push_back("-3 " + msg); });
  ForegroundHandler::RegisterErrorHandler(
      -10, [&](int32_t, const std::string&) { order.push_back("-10"); });
  std::thread worker([] {
    ForegroundHandler::EnQueueError(-3, "offline");
    ForegroundHandler::EnQueueError(-10, "");
    ForegroundHandler::EnQueueError(55, "other");
  });
  worker.join();
  EXPECT_TRUE(order.empty());
  ForegroundHandler::Deliver();
  EXPECT_EQ(order, (std::vector<std::string>{"-3 offline", "-10"}));
  ASSERT_EQ(seen_.size(), 1u);  // no handler of its own: the default one
  EXPECT_EQ(seen_[0].first, 55);
  ForegroundHandler::Deliver();
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(ForegroundHandlerTest, NoticesGoToTheirHandlersAndTheRestBecomeMinusSix) {
  std::vector<std::string> mail;
  ForegroundHandler::RegisterNotifyHandler(
      0, [&](const protocol::Notify& notify) { mail.push_back(notify.data()); });
  ForegroundHandler::EnQueueNotifies({Notice(0, "a"), Notice(7, "x"), Notice(0, "b")});
  ForegroundHandler::Deliver();
  EXPECT_EQ(mail, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].first, -6);
  EXPECT_EQ(seen_[0].second, R"(消息({"type":7,"data":"eA=="})的请求方法未注册)");
  ForegroundHandler::Deliver();  // every notice was removed
  EXPECT_EQ(mail.size(), 2u);
  EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(ForegroundHandlerTest, AFailingHandlerCostsNoOtherErrorAndItsNoticeComesAgain) {
  int failures = 0;
  ForegroundHandler::RegisterErrorHandler(-3, [&](int32_t, const std::string&) {
    ++failures;
    throw std::runtime_error("handler broke");
  });
  ForegroundHandler::EnQueueError(-3, "");
  ForegroundHandler::EnQueueError(1, "after");
  int tries = 0;
  ForegroundHandler::RegisterNotifyHandler(5, [&](const protocol::Notify&) {
    if (++tries == 1) {
      throw std::runtime_error("not yet");
    }
  });
  ForegroundHandler::EnQueueNotifies({Notice(5, "ban")});
  ForegroundHandler::Deliver();
  EXPECT_EQ(failures, 1);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].second, "after");
  ForegroundHandler::Deliver();
  EXPECT_EQ(tries, 2);
  ForegroundHandler::Deliver();
  EXPECT_EQ(tries, 2);
}

TEST_F(ForegroundHandlerTest, ClearingDropsWhatWaits) {
  ForegroundHandler::EnQueueError(-3, "");
  ForegroundHandler::EnQueueNotifies({Notice(7, "")});
  ForegroundHandler::ClearQueue();
  ForegroundHandler::Deliver();
  EXPECT_TRUE(seen_.empty());
}

TEST_F(ForegroundHandlerTest, HandlersMayPostForTheNextFrame) {
  ForegroundHandler::RegisterErrorHandler(
      -3, [](int32_t, const std::string&) { ForegroundHandler::EnQueueError(-10, "later"); });
  ForegroundHandler::EnQueueError(-3, "");
  ForegroundHandler::Deliver();
  EXPECT_TRUE(seen_.empty());
  ForegroundHandler::Deliver();
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].second, "later");
}

TEST_F(ForegroundHandlerTest, TheBuiltInHandlerLogsSmallCodesAndDropsDataForLargeOnes) {
  ASSERT_EQ(backend::DataService::DB().Init().Code, 0);
  backend::DataService::OpLog log;
  log.SeqId = 1;
  ASSERT_TRUE(backend::DataService::DB().UpdatePlayerWithOpLog(kPid, "p", log).has_value());
  int quits = 0;
  backend::Logger::SetQuitHandler([&] { ++quits; });
  ForegroundHandler::RegisterDefaultHandler(ForegroundHandler::BuiltInDefaultHandler);

  ForegroundHandler::EnQueueError(99, "small");
  ForegroundHandler::Deliver();
  EXPECT_TRUE(backend::DataService::DB().GetPlayer(kPid).has_value());
  EXPECT_EQ(quits, 0);

  auto logger = backend::Logger::GetLogger();
  ForegroundHandler::EnQueueError(10010,
                                  R"({"user_id":1,"player_id":2,"token":"fresh-token-abc"})");
  ForegroundHandler::Deliver();
  EXPECT_FALSE(backend::DataService::DB().GetPlayer(kPid).has_value());
  EXPECT_TRUE(backend::DataService::DB().GetAllOpLog(kPid).empty());
  EXPECT_EQ(quits, 1);
  bool sawLine = false;
  for (const auto& message : log_.Messages()) {
    EXPECT_EQ(message.text.find("fresh-token-abc"), std::string::npos);
    sawLine = sawLine || message.text.find("清除本地数据并退出游戏") != std::string::npos;
  }
  EXPECT_TRUE(sawLine);
  EXPECT_EQ(backend::Logger::Current(), nullptr);  // Fatal disposed it
}

TEST_F(ForegroundHandlerTest, MissionProgressReachesTheMainThreadOnlyWithAHandler) {
  platform::Application app([] { return int64_t{0}; });
  ForegroundHandler::NotifyMissionProgress(1, 2, 3);  // no handler: nothing queued
  app.RunFrame(0.016);
  std::vector<int> calls;
  std::thread::id mainThread = std::this_thread::get_id();
  ForegroundHandler::SetMissionProgressHandler([&](int32_t type, int32_t key, int32_t progress) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    calls = {type, key, progress};
  });
  std::thread worker([] { ForegroundHandler::NotifyMissionProgress(1, 2, 3); });
  worker.join();
  EXPECT_TRUE(calls.empty());
  app.RunFrame(0.016);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  ForegroundHandler::SetMissionProgressHandler(nullptr);
}

TEST_F(ForegroundHandlerTest, TheEngineObjectDeliversOncePerFrame) {
  platform::Application app([] { return int64_t{0}; });
  ForegroundHandler::Attach();
  app.RunFrame(0.016);  // the object joins
  ForegroundHandler::EnQueueError(-3, "frame");
  app.RunFrame(0.016);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].second, "frame");
}

}  // namespace
}  // namespace backend_test
