#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/farm_process.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the farm program headless with the given arguments; returns its exit status.
int RunFarm(const std::vector<std::string>& args) {
  const testing_support::FarmResult result = testing_support::RunFarmWith(args);
  EXPECT_FALSE(result.timedOut) << result.Describe();
  return result.exitCode;
}

struct Rgb {
  int r, g, b;
};

class Picture {
 public:
  explicit Picture(const std::string& path) : surface_(IMG_Load(path.c_str())) {
    if (surface_ != nullptr) {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(surface_);
      surface_ = rgba;
    }
  }
  ~Picture() { SDL_FreeSurface(surface_); }
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  // The pixel at design coordinates (the headless output is the design size).
  Rgb At(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* surface_;
};

void ExpectNear(Rgb got, Rgb want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 6) << where;
  EXPECT_NEAR(got.g, want.g, 6) << where;
  EXPECT_NEAR(got.b, want.b, 6) << where;
}

const Rgb kSky{135, 206, 235};
const Rgb kEvening{255, 138, 101};
const Rgb kGround{124, 179, 66};

TEST(FarmSmoke, HeadlessRunWritesTheStartSceneAsPng) {
  testing_support::TempDir dir;
  const std::string shot = (dir.path() / "start.png").string();
  ASSERT_EQ(RunFarm({"--frames", "3", "--frame-ms", "16", "--screenshot", "2:" + shot}), 0);
  Picture picture(shot);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.width(), 750);
  EXPECT_EQ(picture.height(), 1334);
  ExpectNear(picture.At(20, 20), kSky, "sky");
  ExpectNear(picture.At(20, 1320), kGround, "ground");
  // The tree's trunk and its green crown stand in the middle above the ground.
  const Rgb crown = picture.At(300, 820);
  EXPECT_GT(crown.g, crown.r + 40) << "crown";
  EXPECT_GT(crown.g, crown.b + 40) << "crown";
}

TEST(FarmSmoke, ScriptedTapOnTheButtonChangesTheSky) {
  testing_support::TempDir dir;
  const std::string before = (dir.path() / "before.png").string();
  const std::string after = (dir.path() / "after.png").string();
  const std::string script = (dir.path() / "input.txt").string();
  std::ofstream(script) << "# the start button\n4 tap 375 1187\n";
  ASSERT_EQ(RunFarm({"--frames", "6", "--input", script, "--screenshot", "3:" + before,
                     "--screenshot", "5:" + after}),
            0);
  Picture first(before), second(after);
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  ExpectNear(first.At(20, 20), kSky, "before the tap");
  ExpectNear(second.At(20, 20), kEvening, "after the tap");
  ExpectNear(second.At(20, 1320), kGround, "ground after the tap");
}

TEST(FarmSmoke, ScriptedTapOnTheButtonByItsPath) {
  testing_support::TempDir dir;
  const std::string after = (dir.path() / "after.png").string();
  const std::string script = (dir.path() / "input.txt").string();
  std::ofstream(script) << "await @StartScene/start\n1 tap @start\n";
  ASSERT_EQ(RunFarm({"--frames", "4", "--input", script, "--screenshot", "3:" + after}), 0);
  Picture picture(after);
  ASSERT_TRUE(picture.ok());
  ExpectNear(picture.At(20, 20), kEvening, "after the tap");
}

TEST(FarmSmoke, AScriptThatCannotBePlayedFailsTheRun) {
  testing_support::TempDir dir;
  const std::string script = (dir.path() / "input.txt").string();
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"1 tap @fruit\n", "farm: input script line 1: \"@fruit\" names 5 active, visible nodes: "},
      {"await @nowhere 2\n",
       "farm: input script line 1: \"@nowhere\" was not active and visible within 2 frames\n"},
      {"\nawait @nowhere\n", "farm: input script line 2: the run ended while awaiting"},
  };
  for (const Case& c : cases) {
    std::ofstream(script) << c.script;
    const auto result = testing_support::RunFarmWith({"--frames", "5", "--input", script});
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.Describe();
  }
}

TEST(FarmSmoke, TheTreeDumpShowsTheStartScene) {
  testing_support::TempDir dir;
  const std::string tree = (dir.path() / "tree.json").string();
  ASSERT_EQ(RunFarm({"--frames", "3", "--dump-tree", "2:" + tree}), 0);
  std::ifstream in(tree);
  const auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["frame"], 2);
  const auto& scene = dump["canvas"]["children"][0];
  EXPECT_EQ(scene["path"], "StartScene");
  EXPECT_EQ(scene["rect"], (nlohmann::json{{"x", 0}, {"y", 0}, {"width", 750}, {"height", 1334}}));
  const auto& start = scene["children"].back();
  EXPECT_EQ(start["path"], "StartScene/start");
  EXPECT_EQ(start["sprite"], "Prefabs/Sprite/UI/button");
  EXPECT_TRUE(start["visible"]);
  EXPECT_FALSE(start["children"][0]["text"].get<std::string>().empty());
}

TEST(FarmSmoke, FruitsAreDrawnOverTheTree) {
  testing_support::TempDir dir;
  const std::string shot = (dir.path() / "fruit.png").string();
  ASSERT_EQ(RunFarm({"--frames", "1", "--screenshot", "1:" + shot}), 0);
  Picture picture(shot);
  ASSERT_TRUE(picture.ok());
  // The tree's centre is at canvas (0, -150): design (375, 817). Its first fruit hangs
  // at (-60, 40) from there, scaled 0.6.
  const Rgb apple = picture.At(375 - 60, 817 - 40);
  EXPECT_GT(apple.r, 180) << "apple";
  EXPECT_GT(apple.r, apple.g + 100) << "apple";
  EXPECT_GT(apple.r, apple.b + 100) << "apple";
}

TEST(FarmSmoke, BadArgumentsAndUnwritableOutputsFail) {
  testing_support::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"--frames", "zero"}, 2, "farm: --frames needs a count of at least 1\nusage: farm"},
      {{"--bogus"}, 2, "farm: unknown option --bogus\n"},
      {{"--frames", "1", "--input", "/nonexistent/input.txt"}, 2, "cannot open input script"},
      {{"--frames", "1", "--input", "/dev/zero"},
       2,
       "farm: input script /dev/zero is not a regular file\n"},
      {{"--frames", "1", "--input", dir.path().string()}, 2, "is not a regular file\n"},
      {{"--frames", "2", "--screenshot", "1:/nonexistent/dir/shot.png"},
       1,
       "cannot write screenshot /nonexistent/dir/shot.png"},
      {{"--frames", "2", "--dump-tree", "1:/nonexistent/dir/tree.json"},
       1,
       "cannot write the UI tree to /nonexistent/dir/tree.json"},
  };
  for (const Case& c : cases) {
    const auto result = testing_support::RunFarmWith(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << result.Describe();
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.Describe();
  }
}

}  // namespace
