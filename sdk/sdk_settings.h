#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// The build settings of the SDK that name the maker's hosts, the channel and the bundle.
//
// Settings file (JSON; every key optional):
//   {"servers":  {"Dev": "http://127.0.0.1:20001/", "FormalGlobal": "https://..."},
//    "failover": {"FormalGlobal": "https://..."},
//    "downloadHost": "...", "webHost": "...", "configHost": "..."}
// Command line (a later option wins over the file and over an earlier one):
//   --sdk-settings FILE     read the file above
//   --servers URL           the Dev base URL
//   --server ENV=URL        the base URL of an environment (a ZylEnum.ServerType name)
//   --failover ENV=URL      its failover URL
//   --download-host URL, --web-host URL, --config-host URL
// (The channel string and the bundle identifier belong to the engine's host: --channel and
// --bundle-id pass through to the rest with their values.)
//
// Every URL carries its scheme. Plain HTTP is accepted for loopback hosts only; anything else
// must be HTTPS. A refused URL is dropped with an error, which leaves the environment without
// an address.
struct SdkSettings {
  std::map<std::string, std::string> servers{{"Dev", "http://127.0.0.1:20001/"}};
  std::map<std::string, std::string> failover;
  // The stand-in serves the download, web and configuration hosts beside the Dev server.
  std::string downloadHost = "http://127.0.0.1:20001/";
  std::string webHost = "http://127.0.0.1:20001/";
  std::string configHost = "http://127.0.0.1:20001/";

  static SdkSettings& Current();

  // Reads a settings file into this; false with *error set when it cannot be read or parsed.
  bool LoadFile(const std::filesystem::path& file, std::string* error);
  // Takes the options above out of args and returns the rest; false with *error set when an
  // option lacks its value or a file cannot be read.
  bool ApplyArgs(const std::vector<std::string>& args, std::vector<std::string>* rest,
                 std::string* error);

  // url with a trailing "/" when its scheme and host pass the rule above, else nullopt with
  // *why set.
  static std::optional<std::string> CheckUrl(const std::string& url, std::string* why);
  // Whether host (without port) is a loopback name.
  static bool IsLoopbackHost(const std::string& host);
};

// The parts of an absolute http(s) URL.
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;
  std::string port;  // empty when none given
  std::string rest;  // path, query and fragment, from the first "/", "?" or "#"
};
std::optional<UrlParts> SplitUrl(const std::string& url);

}  // namespace sdk
