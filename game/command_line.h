#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace game {

// The settings of one run of the game, from its command line.
struct LaunchOptions {
  struct FrameFile {
    int64_t frame = 0;
    std::string path;
  };
  std::string dataDir;           // --data: the persistent data folder
  std::string serversUrl;        // --servers: replaces the development servers' base URL
  std::string caFile;            // --ca: one more trusted certificate
  std::string channel;           // --channel: the host bridge's channel string
  bool headless = false;         // --headless: no window, the offscreen driver
  int64_t frames = 0;            // --frames: stop after N frames of fixed length (0: run freely)
  double frameMs = 1000.0 / 60;  // --frame-ms: the fixed frame length
  std::vector<FrameFile> screenshots;  // --screenshot FRAME:PATH, repeatable
  std::vector<FrameFile> treeDumps;    // --dump-tree FRAME:FILE, repeatable
  std::string inputFile;               // --input: the pointer script
  std::string untilPath;               // --until: end the run once this node shows
  bool help = false;                   // --help
};

// Parses argv (without the program name); an unknown option or a bad value is an error that
// names it.
platform::Result<LaunchOptions> ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace game
