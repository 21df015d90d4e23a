/*
 * Turns the argument list into one LaunchOptions in a single left-to-right pass that ends with an
 * error result at the first bad option. Options with a value take the next argument through a
 * local helper that moves the loop index, and numbers go through two strict parsers. A repeated
 * option overwrites its earlier value, except the two FRAME: options, which append.
 */
#include "game/command_line.h"

#include <charconv>
#include <cmath>

namespace game {
namespace {

// The whole text must be the number: "12x" stops before the end, and an empty or overflowing text
// sets ec.
bool ParseInt(const std::string& text, int64_t* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end;
}

bool ParseDouble(const std::string& text, double* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  // std::from_chars also reads "inf" and "nan"; a NaN would slip past the range comparisons made
  // on --frame-ms.
  return ec == std::errc() && ptr == end && std::isfinite(*out);
}

}  // namespace

// ParseCommandLine itself refuses --sdk-settings, --server and --failover; main takes them out of
// the list first.
std::string Usage() {
  return "usage: farm [--data DIR] [--servers URL] [--ca FILE] [--channel NAME] [--headless]\n"
         "            [--frames N] [--frame-ms MS] [--screenshot FRAME:PATH]...\n"
         "            [--dump-tree FRAME:FILE]... [--input FILE] [--until PATH]\n"
         "            [--sdk-settings FILE] [--server ENV=URL] [--failover ENV=URL]\n";
}

platform::Result<LaunchOptions> ParseCommandLine(const std::vector<std::string>& args) {
  using R = platform::Result<LaunchOptions>;
  LaunchOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) {
        return false;
      }
      *out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--data" || arg == "--servers" || arg == "--ca" || arg == "--channel" ||
               arg == "--input" || arg == "--until") {
      if (!value(&v) || v.empty()) {
        return R::Error(arg + " needs a value");
      }
      // The last branch stands for --until, so an option added to the condition above needs its
      // own branch here too.
      std::string* field = arg == "--data"      ? &options.dataDir
                           : arg == "--servers" ? &options.serversUrl
                           : arg == "--ca"      ? &options.caFile
                           : arg == "--channel" ? &options.channel
                           : arg == "--input"   ? &options.inputFile
                                                : &options.untilPath;
      *field = v;
    } else if (arg == "--frames") {
      if (!value(&v) || !ParseInt(v, &options.frames) || options.frames < 1) {
        return R::Error("--frames needs a count of at least 1");
      }
    } else if (arg == "--frame-ms") {
      if (!value(&v) || !ParseDouble(v, &options.frameMs) || options.frameMs <= 0 ||
          options.frameMs > 60000) {
        return R::Error("--frame-ms needs a length in milliseconds above 0");
      }
    } else if (arg == "--screenshot" || arg == "--dump-tree") {
      // The first colon splits, so "30:a:b.png" is frame 30 and path "a:b.png". A missing value
      // becomes npos and is refused before substr runs.
      const size_t colon = value(&v) ? v.find(':') : std::string::npos;
      LaunchOptions::FrameFile out;
      if (colon == std::string::npos || !ParseInt(v.substr(0, colon), &out.frame) ||
          out.frame < 1 || colon + 1 >= v.size()) {
        return R::Error(arg + " needs FRAME:" + (arg == "--screenshot" ? "PATH" : "FILE") +
                        " with a frame of at least 1");
      }
      out.path = v.substr(colon + 1);
      (arg == "--screenshot" ? options.screenshots : options.treeDumps).push_back(std::move(out));
    } else {
      return R::Error("unknown option " + arg);
    }
  }
  return options;
}

}  // namespace game
