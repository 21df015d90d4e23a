/*
 * Checks the command-line parser from both sides: one long argument list must fill the launch
 * options field by field, and a table of faulty lists must each be refused as a whole. Errors come
 * back in the parsed result, so ok() is looked at before value().
 */
#include "game/command_line.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(CommandLine, ReadsEverySetting) {
  // The list begins with the first option; no program name precedes it.
  auto parsed = ParseCommandLine({"--data",
                                  "/tmp/d",
                                  "--servers",
                                  "http://127.0.0.1:20001/",
                                  "--ca",
                                  "ca.pem",
                                  "--channel",
                                  "DebugLocal",
                                  "--headless",
                                  "--frames",
                                  "120",
                                  "--frame-ms",
                                  "33.5",
                                  "--screenshot",
                                  "10:a.png",
                                  "--screenshot",
                                  "20:/x/b:c.png",
                                  "--input",
                                  "in.txt",
                                  "--dump-tree",
                                  "30:tree.json",
                                  "--dump-tree",
                                  "30:again.json",
                                  "--until",
                                  "GlobalUI/TitleUI"});
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  const LaunchOptions& o = parsed.value();
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.serversUrl, "http://127.0.0.1:20001/");
  EXPECT_EQ(o.caFile, "ca.pem");
  EXPECT_EQ(o.channel, "DebugLocal");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  EXPECT_DOUBLE_EQ(o.frameMs, 33.5);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].frame, 20);
  // The frame ends at the first colon and the rest is the path, so "20:/x/b:c.png" gives frame 20
  // and a path that keeps its own colon.
  EXPECT_EQ(o.screenshots[1].path, "/x/b:c.png");
  EXPECT_EQ(o.inputFile, "in.txt");
  // Repeated options add up in the order given, even for the same frame: both dumps of frame 30
  // are kept. The size is asserted first so that the indexes below are in range.
  ASSERT_EQ(o.treeDumps.size(), 2u);
  EXPECT_EQ(o.treeDumps[0].frame, 30);
  EXPECT_EQ(o.treeDumps[0].path, "tree.json");
  EXPECT_EQ(o.treeDumps[1].path, "again.json");
  EXPECT_EQ(o.untilPath, "GlobalUI/TitleUI");
}

TEST(CommandLine, RefusesBadValues) {
  // Each entry breaks one rule: a missing value, a frame below 1, text after the number, a missing
  // frame or an empty path. "nan" has its own entry because it compares false with everything, so
  // a plain test for values of zero or less would let it pass.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},
      {"--frames", "0"},
      {"--frames", "3x"},
      {"--frame-ms", "-1"},
      {"--frame-ms", "nan"},
      {"--screenshot", "a.png"},
      {"--screenshot", "0:a.png"},
      {"--screenshot", "3:"},
      {"--dump-tree"},
      {"--dump-tree", "tree.json"},
      {"--dump-tree", "-1:tree.json"},
      {"--dump-tree", "4:"},
      {"--data"},
      {"--until"},
      {"--unknown"},
  };
  for (const auto& args : bad) {
    // A lone option has no second element, so the message looks at the size before it reads
    // args[1].
    EXPECT_FALSE(ParseCommandLine(args).ok()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
}

}  // namespace
}  // namespace game
