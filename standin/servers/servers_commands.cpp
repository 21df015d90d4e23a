#include "standin/servers/servers_commands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "standin/servers/game_store.h"
#include "standin/servers/services_store.h"

namespace standin {
namespace {

using Options = std::map<std::string, std::string>;

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// "--name value" pairs, each name one of allowed; nullopt on anything else.
std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                    const std::vector<std::string>& allowed) {
  Options options;
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (name.rfind("--", 0) != 0 || i + 1 >= args.size() ||
        std::find(allowed.begin(), allowed.end(), name.substr(2)) == allowed.end() ||
        !options.emplace(name.substr(2), args[i + 1]).second) {
      return std::nullopt;
    }
  }
  return options;
}

template <typename Number>
std::optional<Number> NumberOption(const Options& options, const std::string& name) {
  auto it = options.find(name);
  if (it == options.end()) {
    return std::nullopt;
  }
  Number value{};
  const std::string& text = it->second;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

bool IsJsonObject(const std::string& text) {
  return nlohmann::json::parse(text, nullptr, false).is_object();
}

std::string Text(const Options& options, const std::string& name) {
  auto it = options.find(name);
  return it == options.end() ? std::string() : it->second;
}

int Usage(std::ostream& err, const std::string& command) {
  err << "farm-servers: bad arguments for " << command << "\n";
  return 2;
}

int SendMail(const std::filesystem::path& dataDir, const Options& options, std::ostream& out,
             std::ostream& err) {
  auto pid = NumberOption<uint32_t>(options, "player");
  const auto id =
      options.count("id") != 0 ? NumberOption<int64_t>(options, "id") : std::optional<int64_t>(0);
  const auto sent = options.count("sent") != 0 ? NumberOption<int64_t>(options, "sent")
                                               : std::optional<int64_t>(NowSeconds());
  if (!pid || *pid == 0 || !id || *id < 0 || !sent || options.count("content") == 0) {
    return Usage(err, "send-mail");
  }
  std::string error;
  auto store = GameStore::Open(dataDir, &error);
  if (!store) {
    err << "farm-servers: " << error << "\n";
    return 1;
  }
  const std::string from = options.count("from") != 0 ? Text(options, "from") : "system";
  std::optional<int64_t> mail = store->SendMail(*pid, *id, from, Text(options, "content"), *sent);
  if (!mail) {
    err << "farm-servers: the mail id is taken or the content is not a mail\n";
    return 1;
  }
  out << *mail << "\n";
  return 0;
}

int SendAdReward(const std::filesystem::path& dataDir, const Options& options, std::ostream& err) {
  auto pid = NumberOption<uint32_t>(options, "player");
  auto task = NumberOption<uint64_t>(options, "task");
  if (!pid || *pid == 0 || !task) {
    return Usage(err, "send-ad-reward");
  }
  std::string error;
  auto store = GameStore::Open(dataDir, &error);
  if (!store) {
    err << "farm-servers: " << error << "\n";
    return 1;
  }
  if (!store->SendAdReward(*pid, *task)) {
    err << "farm-servers: the ad reward was announced before\n";
    return 1;
  }
  return 0;
}

int AddNews(const std::filesystem::path& dataDir, const Options& options, std::ostream& err) {
  const int64_t now = NowSeconds();
  ServicesStore::News news;
  auto id = NumberOption<int64_t>(options, "id");
  auto type = options.count("type") != 0 ? NumberOption<int32_t>(options, "type")
                                         : std::optional<int32_t>(1);
  auto start = options.count("start") != 0 ? NumberOption<int64_t>(options, "start")
                                           : std::optional<int64_t>(now);
  auto end = options.count("end") != 0 ? NumberOption<int64_t>(options, "end")
                                       : std::optional<int64_t>(now + 30 * 86400);
  news.title = Text(options, "title");
  news.content = Text(options, "content");
  if (!id || *id <= 0 || !type || !start || !end || !IsJsonObject(news.title) ||
      !IsJsonObject(news.content)) {
    return Usage(err, "add-news");
  }
  news.id = *id;
  news.createAt = now;
  news.startAt = *start;
  news.endAt = *end;
  news.type = *type;
  std::string error;
  auto store = ServicesStore::Open(dataDir, &error);
  if (!store) {
    err << "farm-servers: " << error << "\n";
    return 1;
  }
  store->AddNews(news);
  return 0;
}

int AddGiftCode(const std::filesystem::path& dataDir, const Options& options, std::ostream& err) {
  const std::string code = Text(options, "code");
  const std::string mail = Text(options, "mail");
  if (code.empty() || code.size() > 64 || (options.count("mail") != 0 && !IsJsonObject(mail))) {
    return Usage(err, "add-gift-code");
  }
  std::string error;
  auto store = ServicesStore::Open(dataDir, &error);
  if (!store) {
    err << "farm-servers: " << error << "\n";
    return 1;
  }
  store->AddCDKey(code, mail);
  return 0;
}

}  // namespace

int RunServersCommand(const std::filesystem::path& dataDir, const std::string& command,
                      const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::error_code ignored;
  std::filesystem::create_directories(dataDir, ignored);
  if (command == "send-mail") {
    auto options = ParseOptions(args, {"player", "content", "id", "from", "sent"});
    return options ? SendMail(dataDir, *options, out, err) : Usage(err, command);
  }
  if (command == "send-ad-reward") {
    auto options = ParseOptions(args, {"player", "task"});
    return options ? SendAdReward(dataDir, *options, err) : Usage(err, command);
  }
  if (command == "add-news") {
    auto options = ParseOptions(args, {"id", "title", "content", "type", "start", "end"});
    return options ? AddNews(dataDir, *options, err) : Usage(err, command);
  }
  if (command == "add-gift-code") {
    auto options = ParseOptions(args, {"code", "mail"});
    return options ? AddGiftCode(dataDir, *options, err) : Usage(err, command);
  }
  err << "farm-servers: unknown command " << command << "\n";
  return 2;
}

}  // namespace standin
