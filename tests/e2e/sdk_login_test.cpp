// The login screens played end to end: the SDK's driver program (started as the game's
// start-up starts the SDK) and farm-servers as separate processes, an input script tapping and
// awaiting the panels' nodes by path, the code of a registration read from the stand-in's
// store, and the stored login state read back from the client's preference file.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/preferences.h"
#include "tests/support/child_process.h"
#include "tests/support/farm_process.h"
#include "tests/support/services_codes.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ChildProcess;
using testing_support::FarmServers;

// Texts of the SDK's table that the runs print, by key and language column.
std::string TableText(const std::string& key, int column) {
  // The table is opened afresh for each call, and cells are cut at every comma, with no special
  // meaning for quotes. A file that cannot be opened yields no lines, so the call ends in the
  // fallback below.
  std::ifstream table(testing_support::SourceDir() / "resources/CSV/translate_sdk.csv");
  std::string line;
  while (std::getline(table, line)) {
    std::stringstream cells(line);
    std::vector<std::string> row;
    for (std::string cell; std::getline(cells, cell, ',');) {
      row.push_back(cell);
    }
    // The size check is needed because getline gives no cell after a trailing comma: "key,text,"
    // makes two cells, so column 2 would lie past the end. A matching row that is too short is
    // passed over and the search goes on.
    if (!row.empty() && row[0] == key && static_cast<int>(row.size()) > column) {
      return row[static_cast<size_t>(column)];
    }
  }
  // A missing key, a row that is too short and an unreadable table all end here without a failure
  // of their own; the caller only notices when the expected toast is not in the output.
  return key;
}

// The exit code stays -1 when the driver could not be started or gave no code in time. The driver
// itself returns 0 for a good run, 1 when the script, the typing or the stage failed, and 2 for
// bad options or an unreadable script.
struct DriverRun {
  int exitCode = -1;
  std::string output;
  // Counts places where the text occurs, not whole lines, so a toast that merely begins with the
  // text counts too. The search resumes one character further on, so matches may overlap: "aa" is
  // found twice in "aaa".
  int Count(const std::string& line) const {
    int n = 0;
    for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) {
      ++n;
    }
    return n;
  }
};

// Each test gets its own temporary folder and its own servers, so accounts and codes never carry
// over between tests. Within one test the runs share both, which lets a second run act as a
// restart of the game.
class SdkLoginEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(serversDir());
    std::filesystem::create_directories(clientDir());
    std::string error;
    servers_ = FarmServers::Start(serversDir(), &error);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use servers_
    // without checking it.
    ASSERT_NE(servers_, nullptr) << error;
  }

  std::filesystem::path serversDir() const { return dir_.path() / "servers"; }
  // The folder follows client_, so changing that name moves Drive, State and the token check to
  // another device at once.
  std::filesystem::path clientDir() const { return dir_.path() / client_; }

  // One run of the driver on the client's data folder.
  DriverRun Drive(const std::string& script, const std::vector<std::string>& typing,
                  const std::vector<std::string>& extra,
                  const std::string& locale = "en_US.UTF-8") {
    // The counter gives each run its own script file, script1.txt for the first, so the earlier
    // ones stay as they were.
    const auto file = dir_.path() / ("script" + std::to_string(++runs_) + ".txt");
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // on disk before the driver starts.
    std::ofstream(file) << script;
    // The frame limit replaces the driver's default of 600. At 4 ms or more a frame, 3000 frames
    // take at least 12 seconds. A run that reaches the limit can still return 0 if its script and
    // typing are finished, so the tests check the output as well as the exit code.
    std::vector<std::string> argv = {SDK_LOGIN_DRIVER,
                                     "--data",
                                     clientDir().string(),
                                     "--servers",
                                     servers_->url(),
                                     "--servers-data",
                                     serversDir().string(),
                                     "--input",
                                     file.string(),
                                     "--frames",
                                     "3000"};
    // The order matters: the driver only looks at the first text left and types it once its field
    // has the focus, so the texts must come in the order in which the script taps the fields.
    for (const std::string& text : typing) {
      argv.push_back("--type");
      argv.push_back(text);
    }
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::string error;
    // The locale decides the language of the panels and toasts. LC_ALL and LANG are both set so
    // that the machine's own settings do not leak into the run.
    auto process = ChildProcess::Start(
        argv, {{"SDL_AUDIODRIVER", "dummy"}, {"LC_ALL", locale}, {"LANG", locale}}, &error);
    DriverRun run;
    if (!process) {
      // ASSERT macros need a function returning void, so the failure is recorded here and the
      // untouched run, with exit code -1, makes the caller's own check fail.
      ADD_FAILURE() << error;
      return run;
    }
    run.exitCode = process->Wait(std::chrono::seconds(60)).value_or(-1);
    run.output = process->output();
    return run;
  }

  // The client's stored login state, read as a restart would read it.
  struct Stored {
    std::string account;
    int32_t player = 0;
    std::string token;
    bool guest = false;
  };
  // Opens the preference file anew on each call, so it shows what the latest run left there. A
  // guest is told by the presence of the key, whatever its value.
  Stored State() const {
    platform::Preferences prefs(clientDir() / platform::Preferences::kFileName);
    return {prefs.GetString("sdkAccount"), prefs.GetInt("sdkPlayerId"), prefs.GetString("sdkToken"),
            prefs.HasKey("sdkGuest")};
  }

  // The token is on the disk only in the owner-only preference file.
  void ExpectTokenOnlyInThePreferences(const std::string& token) {
    // An empty token would be found in every file, so it is ruled out first. The assertion only
    // leaves this helper; the calling test goes on with its next line.
    ASSERT_FALSE(token.empty());
    const auto prefs = clientDir() / platform::Preferences::kFileName;
    // The comparison is exact: the owner may read and write, and any further permission bit, the
    // owner's execute bit included, fails the test.
    EXPECT_EQ(std::filesystem::status(prefs).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Both paths are built from clientDir(), so a plain comparison is enough to leave out the
    // preference file, the one place where the token belongs.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(clientDir())) {
      if (!entry.is_regular_file() || entry.path() == prefs) {
        continue;
      }
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string contents((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(contents.find(token), std::string::npos) << entry.path();
    }
  }

  httplib::Result Post(const std::string& path, const nlohmann::json& body) {
    // The result is false when no reply came at all; an HTTP error status still counts as a reply,
    // so callers judge by the code in the body.
    httplib::Client client("127.0.0.1", servers_->port());
    return client.Post("/api/sg" + path, body.dump(), "application/json");
  }

  // An e-mail account made straight through the services API.
  void RegisterEmail(const std::string& address, const std::string& password) {
    // The order is fixed: the request makes the server store a code, the code is read from the
    // store, and the registration sends it back. The client's folder is not touched, so the client
    // still starts without a login.
    auto sent = Post("/getVerificationCode/email",
                     {{"email", address}, {"usage", "register"}, {"language", 1}});
    ASSERT_TRUE(sent);
    const auto code = testing_support::StoredVerificationCode(serversDir(), address, "register");
    ASSERT_TRUE(code);
    EXPECT_EQ(sent->body.find(std::to_string(*code)), std::string::npos)
        << "the code is never in a reply";
    auto made = Post(
        "/register/email",
        {{"email", address}, {"code", *code}, {"password", password}, {"module", "sorrelgrove"}});
    ASSERT_TRUE(made);
    EXPECT_EQ(nlohmann::json::parse(made->body)["code"], 0) << made->body;
  }
  int LoginCode(const std::string& address, const std::string& password) {
    auto reply = Post("/login/email",
                      {{"email", address}, {"password", password}, {"module", "sorrelgrove"}});
    // -1 means that no reply came. Otherwise it is the server's own code, where these tests expect
    // 0 for a login and 111 for a wrong password.
    return reply ? nlohmann::json::parse(reply->body)["code"].get<int>() : -1;
  }

  // Members are destroyed in reverse order, so servers_ goes before the folder it works in. Keep
  // dir_ declared first.
  testing_support::TempDir dir_;
  std::unique_ptr<FarmServers> servers_;
  int runs_ = 0;
  std::string client_ = "client";
};

// Column 0 of the table holds the key, so the languages begin at 1. The column must fit the locale
// passed to Drive.
constexpr int kEnglish = 1;
constexpr int kChinese = 2;

TEST_F(SdkLoginEndToEndTest, AGuestLogsInAndIsStored) {
  const DriverRun run =
      Drive("await @ZylSDKInit/content/guestBT 1000\n2 tap @guestBT\n", {}, {"--quit-on-login"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.Count("continued"), 1) << run.output;
  const Stored guest = State();
  EXPECT_NE(guest.account, "");
  EXPECT_NE(guest.player, 0);
  EXPECT_TRUE(guest.guest);
  ExpectTokenOnlyInThePreferences(guest.token);

  // The next start of a guest shows the login panel; the guest goes on as itself.
  const DriverRun again = Drive(
      "await @ZylTip/tip/content/button 1000\n2 tap @ZylTip/tip/content/button\n"
      "5 tap @guestBT\n",
      {}, {"--quit-on-login"});
  // The second script has to close a tip before it can reach the guest button, since this client
  // now holds a stored guest.
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.Count("continued"), 1);
  EXPECT_EQ(State().account, guest.account);
  EXPECT_EQ(State().token, guest.token);

  // Another device is another guest: the device id reaches the server.
  client_ = "other-device";
  // SetUp only made the folder of the first client, so the new one is made here.
  std::filesystem::create_directories(clientDir());
  const DriverRun other = Drive("await @guestBT 1000\n2 tap @guestBT\n", {}, {"--quit-on-login"});
  ASSERT_EQ(other.exitCode, 0) << other.output;
  // State() now reads the other device's folder, while guest is still the copy taken from the
  // first.
  EXPECT_NE(State().account, guest.account);
  EXPECT_EQ(other.output.find("uuid=00000000000000000000000000000000"), std::string::npos);
}

TEST_F(SdkLoginEndToEndTest, APhoneRegistrationWithTheCodeFromTheStore) {
  const std::string phone = "13800000002";
  // The script waits for the toast after asking for the code, because the placeholder is looked up
  // in the server's store only when it is typed. The password mixes characters of three bytes and
  // one byte: its 7 characters make 15 bytes, which must reach the field whole.
  const DriverRun run = Drive(
      "await @loginBTParent/Phone 1000\n"
      "2 tap @loginBTParent/Phone\n"
      "await @phoneInput 1000\n"
      "2 tap @phoneInput\n"
      "6 tap @ZylSDKPhone/content/nextBT\n"
      "await @ZylSDKPhoneSignup/content/codeBT 1000\n"
      "2 tap @ZylSDKPhoneSignup/content/codeBT\n"
      "await @tipLiteImage 1000\n"
      "2 tap @ZylSDKPhoneSignup/content/codeInput\n"
      "6 tap @ZylSDKPhoneSignup/content/passwordObj/passwordInput\n"
      "10 tap @signupBT\n",
      {"ZylSDKPhone/content/phoneInput=" + phone,
       "ZylSDKPhoneSignup/content/codeInput={code:" + phone + ":register}",
       "passwordObj/passwordInput=秘密口令123"},
      {"--quit-on-login"}, "zh_CN.UTF-8");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The run used the Chinese locale, so the toast is compared with the Chinese column.
  EXPECT_EQ(run.Count("toast: " + TableText("sdkCodeSend", kChinese)), 1) << run.output;
  EXPECT_EQ(run.Count("continued"), 1) << run.output;
  const Stored account = State();
  EXPECT_NE(account.account, "");
  EXPECT_FALSE(account.guest);
  ExpectTokenOnlyInThePreferences(account.token);
  EXPECT_FALSE(testing_support::StoredVerificationCode(serversDir(), phone, "register"))
      << "the code was used up";
}

TEST_F(SdkLoginEndToEndTest, AWrongPasswordIsRefusedWithItsNoticeAndTheRightOneLogsIn) {
  const std::string address = "farmer@farm.test";
  // The address has to be known to the server beforehand: the next button then leads to the
  // password panel, while an unknown address leads to the sign-up panel.
  RegisterEmail(address, "right-pass");
  // Both runs can use the same script because a refused login stores nothing, so the second run
  // starts at the same panel as the first.
  const std::string toEmailLogin =
      "await @loginBTParent/Email 1000\n"
      "2 tap @loginBTParent/Email\n"
      "await @emailInput 1000\n"
      "2 tap @emailInput\n"
      "6 tap @ZylSDKEmail/content/nextBT\n"
      "await @ZylSDKPhoneLogin/content/passwordInput 1000\n"
      "2 tap @ZylSDKPhoneLogin/content/passwordInput\n"
      "6 tap @ZylSDKPhoneLogin/content/loginBT\n";
  // This run has no login to end it, so it stops a few frames after the toast whose text is the
  // translation of the key.
  const DriverRun wrong =
      Drive(toEmailLogin, {"emailInput=" + address, "ZylSDKPhoneLogin/content/passwordInput=oops"},
            {"--quit-on-toast", "WCodeLoginFail"});
  ASSERT_EQ(wrong.exitCode, 0) << wrong.output;
  EXPECT_EQ(wrong.Count("toast: " + TableText("WCodeLoginFail", kEnglish)), 1) << wrong.output;
  EXPECT_EQ(wrong.Count("continued"), 0);
  EXPECT_EQ(State().token, "") << "no login";
  EXPECT_EQ(State().account, "");

  const DriverRun right = Drive(
      toEmailLogin, {"emailInput=" + address, "ZylSDKPhoneLogin/content/passwordInput=right-pass"},
      {"--quit-on-login"});
  ASSERT_EQ(right.exitCode, 0) << right.output;
  EXPECT_EQ(right.Count("continued"), 1) << right.output;
  const Stored account = State();
  EXPECT_NE(account.account, "");
  EXPECT_FALSE(account.guest);
  ExpectTokenOnlyInThePreferences(account.token);
}

TEST_F(SdkLoginEndToEndTest, AForgottenPasswordIsReplacedWithACode) {
  const std::string address = "forgetful@farm.test";
  RegisterEmail(address, "old-pass");
  // The usage in the placeholder must be forgetPassword, since codes are stored by address and
  // usage. As in a registration, the toast is awaited before the code is typed.
  const DriverRun run = Drive(
      "await @loginBTParent/Email 1000\n"
      "2 tap @loginBTParent/Email\n"
      "await @emailInput 1000\n"
      "2 tap @emailInput\n"
      "6 tap @ZylSDKEmail/content/nextBT\n"
      "await @fogetBT 1000\n"
      "2 tap @fogetBT\n"
      "await @ZylSDKPhoneForget/content/codeBT 1000\n"
      "2 tap @ZylSDKPhoneForget/content/codeBT\n"
      "await @tipLiteImage 1000\n"
      "2 tap @ZylSDKPhoneForget/content/codeInput\n"
      "6 tap @ZylSDKPhoneForget/content/passwordInput\n"
      "10 tap @ZylSDKPhoneForget/content/loginBT\n",
      {"emailInput=" + address,
       "ZylSDKPhoneForget/content/codeInput={code:" + address + ":forgetPassword}",
       "ZylSDKPhoneForget/content/passwordInput=new-pass"},
      {"--quit-on-login"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.Count("continued"), 1) << run.output;
  EXPECT_FALSE(State().guest);
  ExpectTokenOnlyInThePreferences(State().token);
  // Both passwords are tried straight at the server: the old one must fail as well as the new one
  // work, or the password would have been added rather than replaced.
  EXPECT_EQ(LoginCode(address, "old-pass"), 111);
  EXPECT_EQ(LoginCode(address, "new-pass"), 0);
}

TEST_F(SdkLoginEndToEndTest, AGuestRegistersAnEmailAccountAndKeepsItsId) {
  const DriverRun guest = Drive("await @guestBT 1000\n2 tap @guestBT\n", {}, {"--quit-on-login"});
  ASSERT_EQ(guest.exitCode, 0) << guest.output;
  // The id is copied now because the next run rewrites the preference file.
  const std::string guestId = State().account;
  const std::string address = "newcomer@farm.test";
  // The stored guest brings up a tip first. The address is new to the server, so the next button
  // opens the sign-up panel and not the password panel.
  const DriverRun run = Drive(
      "await @ZylTip/tip/content/button 1000\n"
      "2 tap @ZylTip/tip/content/button\n"
      "4 tap @loginBTParent/Email\n"
      "await @emailInput 1000\n"
      "2 tap @emailInput\n"
      "6 tap @ZylSDKEmail/content/nextBT\n"
      "await @ZylSDKPhoneSignup/content/codeBT 1000\n"
      "2 tap @ZylSDKPhoneSignup/content/codeBT\n"
      "await @tipLiteImage 1000\n"
      "2 tap @ZylSDKPhoneSignup/content/codeInput\n"
      "6 tap @ZylSDKPhoneSignup/content/passwordObj/passwordInput\n"
      "10 tap @signupBT\n",
      {"emailInput=" + address,
       "ZylSDKPhoneSignup/content/codeInput={code:" + address + ":register}",
       "passwordObj/passwordInput=newcomer1"},
      {"--quit-on-login"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.Count("continued"), 1) << run.output;
  EXPECT_EQ(State().account, guestId) << "the guest became the e-mail account";
  EXPECT_FALSE(State().guest);
  ExpectTokenOnlyInThePreferences(State().token);
  // Shows that the address and password work by themselves at the server, apart from the login
  // stored on the client.
  EXPECT_EQ(LoginCode(address, "newcomer1"), 0);
}

}  // namespace
