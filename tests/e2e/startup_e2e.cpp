/*
 * Runs the client's start-up as real processes and reads back what they leave behind. The script
 * builders return text that tests join into one input script. A session owns the folders and the
 * server process, and its Play blocks until a client run ends, while a watched run goes on in the
 * background and is followed through its numbered tree dumps. Stored logins and account counts
 * come from the files both sides share, so they show what was last written there. A session whose
 * servers did not start must not be used further.
 */
#include "tests/e2e/startup_e2e.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/preferences.h"
#include "tests/support/services_codes.h"

namespace e2e {
namespace {

constexpr const char* kModule = "sorrelgrove";
constexpr const char* kGameServerKey = "Game.GameManager.ServerHostPort";

// Opens the preferences file in the folder that runs use as --data, so a test reads what a run
// stored and a run finds what a test stored.
platform::Preferences ClientPreferences(const std::filesystem::path& clientDir) {
  return platform::Preferences(clientDir / platform::Preferences::kFileName);
}

}  // namespace

std::string TitleToLogin() {
  return "await @GameLoading/prompt/startText 1500\n"
         "2 tap @GameLoading/startBT\n"
         "await @ZylSDKInit/content 600\n";
}

std::string GuestLogin(bool storedGuest) {
  std::string lines;
  if (storedGuest) {
    lines += "await @ZylTip/tip/content/button 600\n2 tap @ZylTip/tip/content/button\n";
  }
  return lines + "await @ZylSDKInit/content/guestBT 600\n2 tap @ZylSDKInit/content/guestBT\n";
}

std::string TitleTap() {
  return "await @GameLoading/prompt/startText 1500\n2 tap @GameLoading/startBT\n";
}

std::string AwaitHome() {
  return std::string("await @") + kHomeScreen + " 1500\n";
}

std::string AwaitIdle() {
  return "await !@GlobalLoading/loadingObj 900\nawait !@ZylLoading/loadingObj 900\n";
}

// Both folders must exist before the servers start in one of them. The check is EXPECT because a
// constructor cannot use ASSERT, so callers test ok() before anything that dereferences servers_.
GameSession::GameSession() {
  std::filesystem::create_directories(serversDir());
  std::filesystem::create_directories(clientDir());
  std::string error;
  servers_ = testing_support::FarmServers::Start(serversDir(), &error);
  EXPECT_NE(servers_, nullptr) << error;
}

// Members are destroyed in reverse order of declaration, so servers_ goes before dir_, the folder
// it works in.
GameSession::~GameSession() = default;

testing_support::FarmResult GameSession::Play(const std::string& script,
                                              const std::string& untilPath,
                                              const std::vector<std::string>& extra,
                                              int64_t frames) {
  testing_support::FarmRun run;
  run.dataDir = clientDir();
  run.Against(*servers_);
  run.frames = frames;
  run.inputScript = script;
  // With an empty path no --until is passed, and the run plays out its frame count. The extra
  // arguments are appended after this pair.
  if (!untilPath.empty()) {
    run.extraArguments = {"--until", untilPath};
  }
  run.extraArguments.insert(run.extraArguments.end(), extra.begin(), extra.end());
  // This limit is wall-clock time, apart from the frame count: a run that hangs is stopped and
  // comes back as timed out.
  run.timeLimit = std::chrono::seconds(60);
  return testing_support::RunFarm(run, scratch());
}

StoredLogin GameSession::Login() const {
  platform::Preferences prefs = ClientPreferences(clientDir());
  // A guest is told by the presence of sdkGuest, whatever its value.
  return {prefs.GetString("sdkAccount"), prefs.GetInt("sdkPlayerId"), prefs.GetString("sdkToken"),
          prefs.HasKey("sdkGuest")};
}

std::string GameSession::StoredGameServer() const {
  return ClientPreferences(clientDir()).GetString(kGameServerKey);
}

int GameSession::AccountCount() const {
  sqlite3* db = nullptr;
  const std::string file = (serversDir() / "services.db").string();
  // Stays -1 when the open, the prepare or the step fails, so a failed read is not taken for an
  // empty table, which gives 0.
  int count = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // The server process may hold a lock on the database, so the query retries for up to 2 seconds
    // before it reports busy.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM accounts", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  // Closed after a failed open too, since SQLite usually hands out a handle even then; closing or
  // finalizing null does nothing.
  sqlite3_close(db);
  return count;
}

StoredLogin GameSession::StoreFullAccount(const std::string& address, const std::string& password) {
  httplib::Client client("127.0.0.1", servers_->port());
  const std::string api = std::string("/api/") + "sg";
  auto post = [&](const std::string& path, const nlohmann::json& body) {
    auto reply = client.Post(api + path, body.dump(), "application/json");
    EXPECT_TRUE(reply) << path;
    return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
  };
  // The three requests depend on each other: this one makes the server store a code, which is then
  // read from its data folder instead of from a mail, and registering needs that code before the
  // login can work.
  post("/getVerificationCode/email", {{"email", address}, {"usage", "register"}, {"language", 1}});
  const auto code = testing_support::StoredVerificationCode(serversDir(), address, "register");
  EXPECT_TRUE(code.has_value()) << "no code for " << address;
  const auto made = post("/register/email", {{"email", address},
                                             {"code", code.value_or(0)},
                                             {"password", password},
                                             {"module", kModule}});
  // The default of -1 makes an answer without a code fail just as a nonzero code does.
  EXPECT_EQ(made.value("code", -1), 0) << made.dump();
  const auto login =
      post("/login/email", {{"email", address}, {"password", password}, {"module", kModule}});
  EXPECT_EQ(login.value("code", -1), 0) << login.dump();
  const nlohmann::json data = login.value("data", nlohmann::json::object());
  // The numeric id becomes decimal text, so 42 is stored as "42" and a missing id as "0". A
  // missing token stays empty, which makes the token the field to check for success.
  StoredLogin stored{std::to_string(data.value("user_id", 0u)), data.value("player_id", 0),
                     data.value("token", std::string()), false};
  // sdkGuest is not written here, because its mere presence would make Login() report a guest.
  platform::Preferences prefs = ClientPreferences(clientDir());
  prefs.SetString("sdkAccount", stored.account);
  prefs.SetInt("sdkPlayerId", stored.player);
  prefs.SetString("sdkToken", stored.token);
  return stored;
}

// Expects every to be above 0, since the loops step by it. With every 50 and last 200 the dumps
// are asked for at frames 50, 100, 150 and 200, and reading starts at 50.
WatchedFarm::WatchedFarm(const GameSession& session, const std::string& script, int every, int last)
    : at_(session.scratch()), every_(every), last_(last), next_(every) {
  const std::filesystem::path file = at_ / "watched_script.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the child starts.
  std::ofstream(file) << script;
  std::vector<std::string> argv = {testing_support::FarmProgram(),
                                   "--headless",
                                   "--data",
                                   session.clientDir().string(),
                                   "--servers",
                                   session.servers().url(),
                                   "--ca",
                                   session.servers().caFile().string(),
                                   "--frames",
                                   std::to_string(kFramesUntilStopped),
                                   "--input",
                                   file.string()};
  for (int frame = every; frame <= last; frame += every) {
    argv.push_back("--dump-tree");
    argv.push_back(std::to_string(frame) + ":" + Dump(frame).string());
  }
  std::string error;
  farm_ = testing_support::ChildProcess::Start(argv, {{"SDL_AUDIODRIVER", "dummy"}}, &error);
  EXPECT_NE(farm_, nullptr) << error;
}

WatchedFarm::~WatchedFarm() {
  Stop();
}

void WatchedFarm::Stop() {
  if (stopped_) {
    return;  // a later run on the folder writes dumps of the same names
  }
  stopped_ = true;
  // The process is stopped before the files are removed, so that it cannot write another dump
  // afterwards. Dumps already removed by AwaitDump are no error here.
  if (farm_) {
    farm_->Stop();
  }
  for (int frame = every_; frame <= last_; frame += every_) {
    std::filesystem::remove(Dump(frame));
  }
}

bool WatchedFarm::AwaitDump(const std::function<bool(const testing_support::TreeDump&)>& shows,
                            std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // A match returns before the removal and the step, which keeps that dump for the next wait. A
    // dump that fails to load is dropped like one that does not match.
    for (; std::filesystem::exists(Dump(next_ + every_)); next_ += every_) {
      std::string error;
      const auto dump = testing_support::TreeDump::Load(Dump(next_), &error);
      if (dump && shows(*dump)) {
        return true;
      }
      std::filesystem::remove(Dump(next_));
    }
    // The dump at last_ is never read itself, it only proves the one before it whole: with 50 and
    // 200, next_ stops at 200 after 150 was read. It lands on last_ only if last is a multiple of
    // every. The 20 ms wait on the process doubles as the pause between looks.
    if (next_ >= last_ || !farm_ || farm_->Wait(std::chrono::milliseconds(20)).has_value()) {
      return false;
    }
  }
  return false;
}

bool WatchedFarm::AwaitShown(const std::string& path) {
  return AwaitDump([&](const testing_support::TreeDump& dump) { return dump.IsVisible(path); });
}

bool WatchedFarm::AwaitText(const std::string& path, const std::string& text) {
  return AwaitDump([&](const testing_support::TreeDump& dump) {
    const testing_support::TreeDump::Node* node = dump.FindVisible(path);
    // The whole text must be equal, not just a part of it. The key is checked first because [] on
    // a const JSON object needs it to exist.
    return node != nullptr && node->contains("text") && (*node)["text"] == text;
  });
}

std::filesystem::path WatchedFarm::Dump(int frame) const {
  return at_ / ("watched_tree" + std::to_string(frame) + ".json");
}

bool AwaitTrue(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // One more look after the limit, so a condition that came true during the final sleep still
  // counts.
  return done();
}

}  // namespace e2e
