#include "sdk/sdk_settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "sdk/host/sdk_log.h"

namespace sdk {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Stores url under key, or drops the key when the URL is refused.
void StoreUrl(std::map<std::string, std::string>& table, const std::string& key,
              const std::string& url) {
  std::string why;
  if (auto checked = SdkSettings::CheckUrl(url, &why)) {
    table[key] = *checked;
  } else {
    table.erase(key);
    SdkLog::Error("服务器地址无效：" + key + " " + why);
  }
}

void StoreUrl(std::string& slot, const std::string& name, const std::string& url) {
  std::string why;
  if (auto checked = SdkSettings::CheckUrl(url, &why)) {
    slot = *checked;
  } else {
    slot.clear();
    SdkLog::Error("服务器地址无效：" + name + " " + why);
  }
}

bool SplitPair(const std::string& text, std::string* key, std::string* value) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    return false;
  }
  *key = text.substr(0, equals);
  *value = text.substr(equals + 1);
  return true;
}

}  // namespace

std::optional<UrlParts> SplitUrl(const std::string& url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) {
    return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = Lower(url.substr(0, schemeEnd));
  if (parts.scheme != "http" && parts.scheme != "https") {
    return std::nullopt;
  }
  const auto authorityStart = schemeEnd + 3;
  auto authorityEnd = url.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string::npos) {
    authorityEnd = url.size();
  }
  const std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
  parts.rest = url.substr(authorityEnd);
  if (authority.empty() || authority.find('@') != std::string::npos) {
    return std::nullopt;
  }
  std::string hostPort = authority;
  if (hostPort.front() == '[') {
    const auto close = hostPort.find(']');
    if (close == std::string::npos) {
      return std::nullopt;
    }
    parts.host = hostPort.substr(0, close + 1);
    hostPort = hostPort.substr(close + 1);
    if (!hostPort.empty() && hostPort.front() != ':') {
      return std::nullopt;
    }
    parts.port = hostPort.empty() ? "" : hostPort.substr(1);
  } else {
    const auto colon = hostPort.find(':');
    parts.host = Lower(hostPort.substr(0, colon));
    parts.port = colon == std::string::npos ? "" : hostPort.substr(colon + 1);
  }
  if (parts.host.empty()) {
    return std::nullopt;
  }
  if (!parts.port.empty()) {
    if (parts.port.size() > 5 ||
        !std::all_of(parts.port.begin(), parts.port.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; }) ||
        std::stoi(parts.port) == 0 || std::stoi(parts.port) > 65535) {
      return std::nullopt;
    }
  }
  return parts;
}

bool SdkSettings::IsLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::optional<std::string> SdkSettings::CheckUrl(const std::string& url, std::string* why) {
  auto parts = SplitUrl(url);
  if (!parts) {
    *why = "不是http(s)地址";
    return std::nullopt;
  }
  if (parts->scheme == "http" && !IsLoopbackHost(parts->host)) {
    *why = "非本机地址必须使用https";
    return std::nullopt;
  }
  if (!url.empty() && url.back() == '/') {
    return url;
  }
  return url + "/";
}

SdkSettings& SdkSettings::Current() {
  static SdkSettings settings;
  return settings;
}

bool SdkSettings::LoadFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read " + file.string();
    return false;
  }
  const auto json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) {
    *error = "not a JSON object: " + file.string();
    return false;
  }
  for (const char* tableName : {"servers", "failover"}) {
    auto& table = std::string(tableName) == "servers" ? servers : failover;
    if (auto it = json.find(tableName); it != json.end() && it->is_object()) {
      for (const auto& [key, value] : it->items()) {
        if (value.is_string()) {
          StoreUrl(table, key, value.get<std::string>());
        }
      }
    }
  }
  const std::pair<const char*, std::string*> hosts[] = {
      {"downloadHost", &downloadHost}, {"webHost", &webHost}, {"configHost", &configHost}};
  for (const auto& [key, slot] : hosts) {
    if (auto it = json.find(key); it != json.end() && it->is_string()) {
      StoreUrl(*slot, key, it->get<std::string>());
    }
  }
  return true;
}

bool SdkSettings::ApplyArgs(const std::vector<std::string>& args, std::vector<std::string>* rest,
                            std::string* error) {
  static const std::vector<std::string> kTakesValue = {
      "--sdk-settings",  "--servers",  "--server",     "--failover",
      "--download-host", "--web-host", "--config-host"};
  // The host's own options; their values pass on with them, so that none is read as an option.
  static const std::vector<std::string> kHostOptions = {"--channel", "--bundle-id"};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (std::find(kHostOptions.begin(), kHostOptions.end(), arg) != kHostOptions.end()) {
      rest->push_back(arg);
      if (i + 1 < args.size()) {
        rest->push_back(args[++i]);
      }
      continue;
    }
    if (std::find(kTakesValue.begin(), kTakesValue.end(), arg) == kTakesValue.end()) {
      rest->push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) {
      *error = arg + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    std::string key;
    std::string url;
    if (arg == "--sdk-settings") {
      if (!LoadFile(value, error)) {
        return false;
      }
    } else if (arg == "--servers") {
      StoreUrl(servers, "Dev", value);
    } else if (arg == "--server" || arg == "--failover") {
      if (!SplitPair(value, &key, &url)) {
        *error = arg + " takes ENV=URL";
        return false;
      }
      StoreUrl(arg == "--server" ? servers : failover, key, url);
    } else if (arg == "--download-host") {
      StoreUrl(downloadHost, "downloadHost", value);
    } else if (arg == "--web-host") {
      StoreUrl(webHost, "webHost", value);
    } else if (arg == "--config-host") {
      StoreUrl(configHost, "configHost", value);
    }
  }
  return true;
}

}  // namespace sdk
