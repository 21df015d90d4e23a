#include "backend/log/logger.h"

#include <fstream>
#include <regex>

#include "backend/log/file_writer.h"
#include "backend/log/in_memory_writer.h"
#include "backend/log/log_cfg.h"
#include "platform/core/application.h"

#include <thread>
#include "tests/backend/backend_fixture.h"

namespace backend_test {
namespace {

using backend::Logger;

class LoggerTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    Logger::SetEngineClock([this] { return now_; });
    Logger::SetUploadStarter([this](std::function<void()>, backend::OnError) { ++uploads_; });
  }
  void TearDown() override {
    Logger::SetEngineClock(nullptr);
    Logger::SetUploadStarter(nullptr);
    Logger::SetQuitHandler(nullptr);
    Logger::LogToFile = false;
    BackendFixture::TearDown();
  }
  static std::string Content() { return Logger::GetLogger()->GetUploadData(); }

  double now_ = 0;
  int uploads_ = 0;
};

TEST_F(LoggerTest, LinesCarryTimeLevelAndArguments) {
  auto logger = Logger::GetLogger();
  logger->Info();
  logger->Info(nullptr, static_cast<const char*>(nullptr));
  logger->Info("a", 1);
  logger->Trace("t", 2.5, true);
  logger->Warn("w");
  std::string text = Content();
  std::regex lines(
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\[Info\\] \n"
      "[-0-9 :]{19} \\[Info\\] nil nil\n"
      "[-0-9 :]{19} \\[Info\\] a 1\n"
      "[-0-9 :]{19} \\[DEBUG\\] t 2.5 true\n"
      "[-0-9 :]{19} \\[Warn\\] w\n");
  EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

TEST_F(LoggerTest, TheRingKeepsTheNewestBytes) {
  backend::InMemoryWriter ring(static_cast<int32_t>(backend::Cfg::MaxUploadSize));
  std::string bytes(backend::Cfg::MaxUploadSize + 1, 'b');
  bytes[0] = 'a';
  bytes[1] = 'c';
  ring.Write(reinterpret_cast<const uint8_t*>(bytes.data()), 0, static_cast<int32_t>(bytes.size()));
  std::string kept = ring.GetUploadData();
  ASSERT_EQ(kept.size(), static_cast<size_t>(backend::Cfg::MaxUploadSize));
  EXPECT_EQ(kept[0], 'c');
  EXPECT_EQ(kept, ring.GetUploadData());  // reading keeps the content

  backend::InMemoryWriter small(4);
  const uint8_t data[] = {'x', '1', '2', '3', '4', '5', '6'};
  small.Write(data, 1, 3);
  EXPECT_EQ(small.GetUploadData(), "123");
  small.Write(data, 4, 3);
  EXPECT_EQ(small.GetUploadData(), "3456");
}

TEST_F(LoggerTest, ErrorsUploadAtMostOncePerCooldownAndTheFirstExceptionAtOnce) {
  Logger::GetLogger();
  now_ = 10;
  platform::EngineLog::Error("first");
  now_ = 20;
  platform::EngineLog::Error("second");
  for (now_ = 21; now_ < 600; now_ += 50) {
    Logger::GetLogger()->Update();
  }
  EXPECT_EQ(uploads_, 0);  // within the first 600 s the error waits
  now_ = 601;
  Logger::GetLogger()->Update();
  Logger::GetLogger()->Update();
  EXPECT_EQ(uploads_, 1);
  now_ = 700;
  platform::EngineLog::Error("third");
  now_ = 1201;
  Logger::GetLogger()->Update();
  EXPECT_EQ(uploads_, 1);
  now_ = 1202;
  Logger::GetLogger()->Update();
  EXPECT_EQ(uploads_, 2);

  platform::EngineLog::Exception("boom", "at here");
  Logger::GetLogger()->Update();
  EXPECT_EQ(uploads_, 3);  // the first exception does not wait
  platform::EngineLog::Exception("again", "");
  now_ = 1300;
  Logger::GetLogger()->Update();
  EXPECT_EQ(uploads_, 3);  // later ones follow the error rule
  EXPECT_NE(Content().find("[Error] Exceptionboom at here"), std::string::npos);
  EXPECT_NE(Content().find("[Error] Errorfirst"), std::string::npos);
  platform::EngineLog::Warning("ignored");
  EXPECT_EQ(Content().find("ignored"), std::string::npos);
}

TEST_F(LoggerTest, TokensNeverReachTheLog) {
  auto logger = Logger::GetLogger();
  logger->Info("login with", backend::Consts::Token());
  logger->Error(R"(bound {"user_id":1,"token" : "other-token-77"})");
  platform::EngineLog::Error(R"({"Token":"engine-token-9"})");
  std::string text = Content();
  EXPECT_EQ(text.find("secret-token-1"), std::string::npos);
  EXPECT_EQ(text.find("other-token-77"), std::string::npos);
  EXPECT_EQ(text.find("engine-token-9"), std::string::npos);
  EXPECT_NE(text.find(R"("token" : "***")"), std::string::npos);
}

TEST_F(LoggerTest, ADisposedLoggerWritesNothingAndItsSuccessorStartsEmpty) {
  auto old = Logger::GetLogger();
  old->Info("before");
  old->Dispose();
  old->Info("after");
  EXPECT_EQ(old->GetUploadData(), "");
  auto fresh = Logger::GetLogger();
  EXPECT_NE(fresh, old);
  EXPECT_EQ(fresh->GetUploadData(), "");
  platform::EngineLog::Error("once");
  std::string text = fresh->GetUploadData();
  EXPECT_EQ(text.find("once"), text.rfind("once"));  // the old hook is gone
}

TEST_F(LoggerTest, FatalWritesClosesAndAsksToQuit) {
  int quits = 0;
  Logger::SetQuitHandler([&] { ++quits; });
  auto logger = Logger::GetLogger();
  logger->Fatal("end");
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(Logger::Current(), nullptr);
  logger->Info("ignored");
  EXPECT_EQ(logger->GetUploadData(), "");
}

TEST_F(LoggerTest, TheFileWriterAppendsToTheDaysFileAndUploadsItsTail) {
  Logger::LogToFile = true;
  auto logger = Logger::GetLogger();
  logger->Error("to file");
  std::filesystem::path folder = dir_.path() / "log";
  ASSERT_TRUE(std::filesystem::exists(folder));
  auto file = std::filesystem::directory_iterator(folder)->path();
  EXPECT_EQ(file.extension(), ".log");
  EXPECT_EQ(file.stem().string().size(), 8u);
  EXPECT_NE(logger->GetUploadData().find("to file"), std::string::npos);
  logger->Error("more");
  logger->Dispose();
  std::ifstream in(file);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("to file"), std::string::npos);
  EXPECT_NE(all.find("more"), std::string::npos);

  backend::FileWriter writer(folder);
  std::string big(backend::Cfg::MaxUploadSize + 10, 'z');
  writer.Write(reinterpret_cast<const uint8_t*>(big.data()), 0, static_cast<int32_t>(big.size()));
  EXPECT_EQ(writer.GetUploadData().size(), static_cast<size_t>(backend::Cfg::MaxUploadSize));
}

}  // namespace
}  // namespace backend_test

namespace backend_test {
namespace {

TEST_F(LoggerTest, FatalOnAWorkerEndsTheLoopFromTheMainThread) {
  platform::Application app([] { return int64_t{0}; });
  std::thread worker([] { Logger::GetLogger()->Fatal("worker gives up"); });
  worker.join();
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_EQ(Logger::Current(), nullptr);
}

}  // namespace
}  // namespace backend_test
