// The end-to-end helpers against the real programs: farm-servers and farm as separate processes,
// an input script that awaits and taps nodes by path, and the tree dump read back.
#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/farm_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tree_dump_reader.h"

namespace {

using testing_support::FarmRun;
using testing_support::FarmServers;
using testing_support::TreeDump;

// Every test gets a fresh temporary folder and its own server process, so no accounts or client
// data carry over from one test to the next.
class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "servers");
    std::filesystem::create_directories(dir_.path() / "client");
    std::string error;
    servers_ = FarmServers::Start(dir_.path() / "servers", &error);
    // A fatal failure in SetUp keeps the test body from running, so the tests and Run() can
    // dereference servers_ without a check.
    ASSERT_NE(servers_, nullptr) << error;
  }

  // Fills in only the folder and the servers; each test sets its own frames, script and limits on
  // the returned copy.
  FarmRun Run() {
    FarmRun run;
    run.dataDir = dir_.path() / "client";
    run.Against(*servers_);
    return run;
  }

  // A failed load is recorded but does not stop the test, so the caller asserts on the result
  // before using it.
  std::optional<TreeDump> Dump(const std::string& name) {
    std::string error;
    auto dump = TreeDump::Load(dir_.path() / name, &error);
    EXPECT_TRUE(dump) << error;
    return dump;
  }

  // Declared before servers_ so that it is destroyed after it, and the servers are gone before
  // their folder is.
  testing_support::TempDir dir_;
  std::unique_ptr<FarmServers> servers_;
};

TEST_F(EndToEndTest, TheServersAnswerOnTheirPortAndTrustFileUntilStopped) {
  httplib::Client client("127.0.0.1", servers_->port());
  const auto answer = client.Get("/");
  // Any HTTP answer will do, whatever its status; only a failed exchange makes this false. The
  // same request after Stop() must fail that way.
  ASSERT_TRUE(answer) << servers_->output();
  EXPECT_TRUE(std::filesystem::exists(servers_->caFile()));
  EXPECT_EQ(servers_->url(), "http://127.0.0.1:" + std::to_string(servers_->port()) + "/");
  EXPECT_EQ(servers_->Stop(), 0) << servers_->output();
  EXPECT_FALSE(client.Get("/"));
}

TEST_F(EndToEndTest, AScriptAwaitsAndTapsByPathAndTheDumpShowsTheResult) {
  FarmRun run = Run();
  // More than the 1500 and 300 frames the two awaits may take together, so a node that does not
  // show fails with its own script line before the count runs out.
  run.frames = 2000;
  // The prompt shows once the review configuration is in; the tap opens the login, whose panel
  // is the last node awaited.
  run.inputScript =
      "await @GameLoading/prompt/startText 1500\n2 tap @startBT\n"
      "await @ZylSDKInit/content/guestBT 300\n";
  run.extraArguments = {"--until", "ZylSDKInit/content/guestBT"};
  // Frame 1 comes before the tap, so this dump must show the title screen's button and not yet the
  // login panel.
  run.treeDumps = {{1, dir_.path() / "first.json"}};
  const auto result = RunFarm(run, dir_.path());
  ASSERT_TRUE(result.ok()) << result.Describe();
  EXPECT_NE(result.output.find("farm: ZylSDKInit/content/guestBT shown in frame "),
            std::string::npos)
      << result.Describe();

  auto first = Dump("first.json");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->frame(), 1);
  EXPECT_TRUE(first->IsVisible("GameLoading/startBT")) << first->Outline();
  EXPECT_FALSE(first->IsVisible("ZylSDKInit")) << first->Outline();
  // A path matches by its ending, so the short and the longer form must lead to the same node.
  EXPECT_EQ(first->Find("image2"), first->Find("GameLoading/image2"));
  // The spinner's ten blades end in one name: found together, never as the one node.
  const size_t blades = first->FindAll("image").size();
  EXPECT_GE(blades, 10u);
  std::string why;
  // An ambiguous path gives null and a reason with the count: ten matches would read "10 nodes at
  // image".
  EXPECT_EQ(first->Find("image", &why), nullptr);
  EXPECT_EQ(why, std::to_string(blades) + " nodes at image");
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
  // Far more frames than can pass in 300 ms, so the time limit is what ends the run; the exit code
  // is then -1 instead of one from the program.
  run.frames = 1'000'000;
  run.timeLimit = std::chrono::milliseconds(300);
  const auto result = RunFarm(run, dir_.path());
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.exitCode, -1);
}

}  // namespace
