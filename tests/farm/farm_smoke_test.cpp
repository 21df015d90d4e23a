#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <map>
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

// The title screen's picture: sky above, the meadow below, the title board at the top.
void ExpectTitleScreen(const Picture& picture) {
  const Rgb sky = picture.At(20, 450);
  EXPECT_GT(sky.b, sky.r + 60) << "sky";
  const Rgb meadow = picture.At(20, 1320);
  EXPECT_GT(meadow.g, meadow.r + 40) << "meadow";
  EXPECT_GT(meadow.g, meadow.b + 40) << "meadow";
  const Rgb board = picture.At(110, 230);
  EXPECT_GT(board.r, board.b + 40) << "title board";
}

// The tree dump of a run's frame.
nlohmann::json Dump(const std::string& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// Whether a node of that name is visible anywhere in the dump.
bool Visible(const nlohmann::json& node, const std::string& name) {
  if (node.value("name", "") == name && node.value("visible", false)) {
    return true;
  }
  for (const auto& child : node.value("children", nlohmann::json::array())) {
    if (Visible(child, name)) {
      return true;
    }
  }
  return false;
}

TEST(FarmSmoke, HeadlessRunWritesTheTitleScreenAsPng) {
  testing_support::TempDir dir;
  const std::string shot = (dir.path() / "title.png").string();
  ASSERT_EQ(RunFarm({"--data", dir.path().string(), "--frames", "3", "--frame-ms", "16",
                     "--screenshot", "2:" + shot}),
            0);
  Picture picture(shot);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.width(), 750);
  EXPECT_EQ(picture.height(), 1334);
  ExpectTitleScreen(picture);
}

// Without servers the review configuration is asked for again and again, and the SDK's overlay
// over the title screen takes the taps: the start button (the whole screen, by position or by
// path) opens no login.
TEST(FarmSmoke, WhileTheReviewConfigurationIsAwaitedTheTitleScreenTakesNoTap) {
  testing_support::TempDir dir;
  const std::string after = (dir.path() / "after.json").string();
  const std::string script = (dir.path() / "input.txt").string();
  std::ofstream(script) << "# anywhere on the title screen\n4 tap 375 700\n"
                           "await @GameLoading/startBT\n1 tap @startBT\n";
  ASSERT_EQ(RunFarm({"--data", dir.path().string(), "--frames", "8", "--input", script,
                     "--dump-tree", "7:" + after}),
            0);
  const auto dump = Dump(after);
  EXPECT_TRUE(Visible(dump["canvas"], "loadingObj"));
  EXPECT_FALSE(Visible(dump["canvas"], "ZylSDKInit"));
}

TEST(FarmSmoke, AScriptThatCannotBePlayedFailsTheRun) {
  testing_support::TempDir dir;
  const std::string script = (dir.path() / "input.txt").string();
  struct Case {
    const char* script;
    const char* message;
  };
  // Without servers the review configuration is asked for again and again under the SDK's
  // spinner, whose ten blades share one name.
  const Case cases[] = {
      {"3 tap @image\n", "farm: input script line 1: \"@image\" names 10 active, visible nodes: "},
      {"await @nowhere 2\n",
       "farm: input script line 1: \"@nowhere\" was not active and visible within 2 frames\n"},
      {"\nawait @nowhere\n", "farm: input script line 2: the run ended while awaiting"},
  };
  for (const Case& c : cases) {
    std::ofstream(script) << c.script;
    const auto result = testing_support::RunFarmWith(
        {"--data", dir.path().string(), "--frames", "5", "--input", script});
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.Describe();
  }
}

TEST(FarmSmoke, TheTreeDumpShowsTheTitleScreen) {
  testing_support::TempDir dir;
  const std::string tree = (dir.path() / "tree.json").string();
  ASSERT_EQ(RunFarm({"--data", dir.path().string(), "--frames", "3", "--dump-tree", "2:" + tree}),
            0);
  const auto dump = Dump(tree);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["frame"], 2);
  const auto& title = dump["canvas"]["children"][0];
  EXPECT_EQ(title["path"], "GameLoading");
  EXPECT_EQ(title["rect"], (nlohmann::json{{"x", 0}, {"y", 0}, {"width", 750}, {"height", 1334}}));
  std::map<std::string, nlohmann::json> parts;
  for (const auto& child : title["children"]) {
    parts[child["name"]] = child;
  }
  EXPECT_TRUE(parts["startBT"]["visible"]);
  EXPECT_EQ(parts["image2"]["sprite"], "Prefabs/Sprite/Title/bgPortrait");
  EXPECT_FALSE(parts["image1"]["visible"]);
  EXPECT_FALSE(parts["fixBT"]["visible"]);
  EXPECT_EQ(parts["vText"]["text"].get<std::string>().substr(0, 1), "v");
  const auto& titles = parts["titleParent"]["children"];
  ASSERT_EQ(titles.size(), 8u);
  EXPECT_EQ(titles[0]["sprite"], "Prefabs/Sprite/Title/titleEn");
  EXPECT_TRUE(titles[0]["visible"]) << "the English title on an English system";
  EXPECT_FALSE(titles[1]["visible"]);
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
      {{"--frames", "2", "--until", "nowhere"}, 1, "farm: nowhere was not shown within the run\n"},
      {{"--frames", "1", "--sdk-settings", "/nonexistent/sdk.json"},
       2,
       "farm: cannot read /nonexistent/sdk.json\nusage: farm"},
      {{"--frames", "1", "--server", "Dev"}, 2, "farm: --server takes ENV=URL\n"},
  };
  for (const Case& c : cases) {
    const auto result = testing_support::RunFarmWith(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << result.Describe();
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.Describe();
  }
}

}  // namespace
