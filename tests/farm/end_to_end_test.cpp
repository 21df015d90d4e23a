// The end-to-end helpers against the real programs: farm-servers and farm as separate processes,
// an input script that awaits and taps nodes by path, and the tree dump read back. Until the
// game's start-up exists, farm shows the start scene.
#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/farm_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tree_dump_reader.h"

namespace {

using testing_support::FarmRun;
using testing_support::FarmServers;
using testing_support::TreeDump;

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "servers");
    std::filesystem::create_directories(dir_.path() / "client");
    std::string error;
    servers_ = FarmServers::Start(dir_.path() / "servers", &error);
    ASSERT_NE(servers_, nullptr) << error;
  }

  FarmRun Run() {
    FarmRun run;
    run.dataDir = dir_.path() / "client";
    run.Against(*servers_);
    return run;
  }

  std::optional<TreeDump> Dump(const std::string& name) {
    std::string error;
    auto dump = TreeDump::Load(dir_.path() / name, &error);
    EXPECT_TRUE(dump) << error;
    return dump;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<FarmServers> servers_;
};

TEST_F(EndToEndTest, TheServersAnswerOnTheirPortAndTrustFileUntilStopped) {
  httplib::Client client("127.0.0.1", servers_->port());
  const auto answer = client.Get("/");
  ASSERT_TRUE(answer) << servers_->output();
  EXPECT_TRUE(std::filesystem::exists(servers_->caFile()));
  EXPECT_EQ(servers_->url(), "http://127.0.0.1:" + std::to_string(servers_->port()) + "/");
  EXPECT_EQ(servers_->Stop(), 0) << servers_->output();
  EXPECT_FALSE(client.Get("/"));
}

TEST_F(EndToEndTest, AScriptAwaitsAndTapsByPathAndTheDumpShowsTheResult) {
  FarmRun run = Run();
  run.frames = 12;
  run.inputScript = "await @StartScene/start 30\n2 tap @start\n";
  run.treeDumps = {{1, dir_.path() / "first.json"}, {12, dir_.path() / "last.json"}};
  const auto result = RunFarm(run, dir_.path());
  ASSERT_TRUE(result.ok()) << result.Describe();

  auto first = Dump("first.json");
  auto last = Dump("last.json");
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->frame(), 1);
  EXPECT_TRUE(last->IsVisible("StartScene/start")) << last->Outline();
  EXPECT_TRUE(last->IsVisible("start/label"));
  EXPECT_FALSE(last->TextAt("start/label").empty()) << last->Outline();
  // The tap turned the sky to evening.
  EXPECT_NE((*first->Find("StartScene"))["color"], (*last->Find("StartScene"))["color"]);
  // Five fruits share one path: found together, never as the one node.
  EXPECT_EQ(last->FindAll("tree/fruit").size(), 5u);
  std::string why;
  EXPECT_EQ(last->Find("fruit", &why), nullptr);
  EXPECT_EQ(why, "5 nodes at fruit");
}

TEST_F(EndToEndTest, AFailedAwaitEndsTheRunEarlyWithItsLine) {
  FarmRun run = Run();
  run.frames = 600;
  run.inputScript = "# nothing has this name\nawait @ZylSDKInit/guestBT 5\n";
  const auto result = RunFarm(run, dir_.path());
  EXPECT_EQ(result.exitCode, 1) << result.Describe();
  EXPECT_NE(result.output.find(
                "input script line 2: \"@ZylSDKInit/guestBT\" was not active and visible within 5"),
            std::string::npos)
      << result.Describe();
}

TEST_F(EndToEndTest, ARunPastItsTimeLimitIsStopped) {
  FarmRun run = Run();
  run.frames = 1'000'000;
  run.timeLimit = std::chrono::milliseconds(300);
  const auto result = RunFarm(run, dir_.path());
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.exitCode, -1);
}

}  // namespace
