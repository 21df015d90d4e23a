// The account centre, the zone change, the real-name gate, the text filter and the link text
// played end to end: the SDK's driver program (the SDK started as the game's start-up starts
// it, the account centre opened after each login as the settings panel opens it, the game's
// restart to the login answered) and farm-servers as separate processes, driven by input
// scripts that tap and await the panels' nodes by path.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/preferences.h"
#include "tests/support/child_process.h"
#include "tests/support/farm_process.h"
#include "tests/support/services_records.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ChildProcess;
using testing_support::FarmServers;

// Digits 7 to 14 of such a number are the birth date and the last character is a check character,
// which may be X. A replacement must keep that form, or it may be refused as malformed before age
// matters.
constexpr const char* kAdultId = "11010519491231002X";
// The birth date is fixed, so the number belongs to a minor only until the eighteenth birthday it
// implies.
constexpr const char* kMinorId = "110105201801010019";
// A channel outside the Google store puts the build in the China region.
constexpr const char* kChinaChannel = "DebugAndroid_TapTap";

// An exit code of -1 means that the driver did not start or gave no code in time; otherwise it is
// the driver's own, 0 for a good run.
struct DriverOutput {
  int exitCode = -1;
  std::string output;
  // Matches are counted anywhere in the output, inside longer lines too, so the text should be
  // distinctive enough not to turn up in another message.
  int Count(const std::string& text) const {
    int n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) {
      ++n;
    }
    return n;
  }
  // For texts that must appear, or must not, where the number of times is of no interest.
  bool Has(const std::string& text) const { return Count(text) > 0; }
};

// All runs of a test share one client folder and one set of servers, so each run starts from the
// login the one before it stored. A new test starts with neither.
class SdkRestEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(serversDir());
    std::filesystem::create_directories(clientDir());
    std::string error;
    servers_ = FarmServers::Start(serversDir(), &error);
    // Failing here skips the test body, so servers_ is never null in a test.
    ASSERT_NE(servers_, nullptr) << error;
  }
  std::filesystem::path serversDir() const { return dir_.path() / "servers"; }
  std::filesystem::path clientDir() const { return dir_.path() / "client"; }

  // One run of the driver: the script, texts to type (PATH=TEXT) and further options.
  // The channel goes through the host's environment variable, as a local run may set it.
  DriverOutput Drive(const std::string& script, const std::vector<std::string>& typing,
                     const std::vector<std::string>& options,
                     const std::string& locale = "en_US.UTF-8",
                     const std::string& channel = "DebugAndroid_Google") {
    const auto file = dir_.path() / ("script" + std::to_string(++runs_) + ".txt");
    // The temporary stream is closed at the end of the statement, so the driver finds the whole
    // script.
    std::ofstream(file) << script;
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
    // Texts are typed strictly in this order, each once its own field has the focus. Any left over
    // make the driver return 1.
    for (const std::string& text : typing) {
      argv.insert(argv.end(), {"--type", text});
    }
    argv.insert(argv.end(), options.begin(), options.end());
    std::string error;
    // The channel is always set, so one in the environment of whoever runs the tests cannot change
    // the region. Tests that do not name a channel run with the Google one.
    auto process = ChildProcess::Start(argv,
                                       {{"SDL_AUDIODRIVER", "dummy"},
                                        {"LC_ALL", locale},
                                        {"LANG", locale},
                                        {"FARM_CHANNEL", channel}},
                                       &error);
    DriverOutput run;
    if (!process) {
      // The function returns a value, so it cannot use a fatal assertion; the caller fails on the
      // exit code of -1.
      ADD_FAILURE() << error;
      return run;
    }
    // A run that gives no exit code within the minute is reported as -1.
    run.exitCode = process->Wait(std::chrono::seconds(60)).value_or(-1);
    run.output = process->output();
    return run;
  }
  // Returned by value and read from the file each time, so a call after a run sees what that run
  // stored.
  platform::Preferences Prefs() const {
    return platform::Preferences(clientDir() / platform::Preferences::kFileName);
  }
  // A missing or empty entry becomes 0, which the tests take as no account.
  uint32_t Account() const {
    return static_cast<uint32_t>(
        std::strtoul(Prefs().GetString("sdkAccount").c_str(), nullptr, 10));
  }
  // A full account made through the WeChat button (the sign-in stand-in answers with its code).
  void WeChatAccount() {
    // Leaves a full account stored, so the next run logs in without a tap. A failed assertion
    // returns from this helper only, not from the test that called it.
    const DriverOutput run = Drive(
        "await @loginBTParent/Wechat 1000\n2 tap @loginBTParent/Wechat\n", {}, {"--quit-on-login"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(Account(), 0u);
    ASSERT_FALSE(Prefs().HasKey("sdkGuest"));
  }

  testing_support::TempDir dir_;
  std::unique_ptr<FarmServers> servers_;
  int runs_ = 0;
};

TEST_F(SdkRestEndToEndTest, AGuestBindsAPhoneFromTheAccountCentre) {
  // The script logs in as a guest, leaves through the bind button, closes the tip at the restarted
  // login and registers the phone there. All this is one run, so the restart and the reopened
  // account centre both come from the driver's options.
  const std::string phone = "13800000021";
  // Phone logins are offered in Chinese.
  const DriverOutput run = Drive(
      "await @guestBT 1000\n"
      "2 tap @guestBT\n"
      "await @ZylSDKAccount/content/linkBT 1000\n"
      "2 tap @ZylSDKAccount/content/linkBT\n"
      "await @ZylTip/tip/content/button 1000\n"
      "2 tap @ZylTip/tip/content/button\n"
      "4 tap @loginBTParent/Phone\n"
      "await @phoneInput 1000\n"
      "2 tap @phoneInput\n"
      "6 tap @ZylSDKPhone/content/nextBT\n"
      "await @ZylSDKPhoneSignup/content/codeBT 1000\n"
      "2 tap @ZylSDKPhoneSignup/content/codeBT\n"
      "await @tipLiteImage 1000\n"
      "2 tap @ZylSDKPhoneSignup/content/codeInput\n"
      "6 tap @ZylSDKPhoneSignup/content/passwordObj/passwordInput\n"
      "10 tap @signupBT\n"
      "await @linkedPhone 1000\n",
      {"ZylSDKPhone/content/phoneInput=" + phone,
       "ZylSDKPhoneSignup/content/codeInput={code:" + phone + ":register}",
       "passwordObj/passwordInput=绑定口令123"},
      {"--after-login", "account", "--restart-on-exit", "--quit-on-shown", "linkedPhone"},
      "zh_CN.UTF-8");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // One continuation is the guest's login and the other the login after the registration; each
  // opens the account centre, hence two of those as well.
  EXPECT_EQ(run.Count("continued"), 2) << run.output;
  EXPECT_EQ(run.Count("exit"), 1) << "the bind button leaves to the login";
  EXPECT_EQ(run.Count("account: shown"), 2);
  // The server's record is looked up by the id stored at the end of the run.
  const uint32_t account = Account();
  EXPECT_NE(account, 0u);
  EXPECT_FALSE(Prefs().HasKey("sdkGuest")) << "the guest is a full account now";
  EXPECT_EQ(testing_support::StoredMobile(serversDir(), account), phone)
      << "the phone was bound to the guest's own account";
}

TEST_F(SdkRestEndToEndTest, SwitchingAccountLeavesToTheLoginAndTheAccountLogsInAgain) {
  WeChatAccount();
  // Taken before the run, so that it can be compared with the account stored after the switch.
  const uint32_t account = Account();
  // A stored full account logs in at once; the centre's switch leaves to the login panel,
  // whose start button logs the same account in again.
  const DriverOutput run = Drive(
      "await @ZylSDKAccount/content/switchBT 1000\n"
      "2 tap @ZylSDKAccount/content/switchBT\n"
      "await @ZylTip/tip/content/button1 1000\n"
      "2 tap @ZylTip/tip/content/button1\n"
      "await @ZylSDKInit/content/startBT 1000\n"
      "2 tap @ZylSDKInit/content/startBT\n"
      "await @linkedWechat 1000\n",
      {}, {"--after-login", "account", "--restart-on-exit", "--quit-on-shown", "linkedWechat#2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The first continuation comes from the stored login, the second from the start button. The
  // linked mark is shown after both, which is why the run waits for its second showing before it
  // ends.
  EXPECT_EQ(run.Count("continued"), 2) << run.output;
  EXPECT_EQ(run.Count("exit"), 1);
  EXPECT_EQ(Account(), account) << "switching does not forget the account";
}

TEST_F(SdkRestEndToEndTest, AGuestLogsOutAndBackIn) {
  const DriverOutput first =
      Drive("await @guestBT 1000\n2 tap @guestBT\n", {}, {"--quit-on-login"});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // Remembered from the first run, since logging out and in again rewrites the stored login.
  const uint32_t guest = Account();
  const DriverOutput run = Drive(
      "await @ZylTip/tip/content/button 1000\n"
      "2 tap @ZylTip/tip/content/button\n"
      "4 tap @guestBT\n"
      "await @ZylSDKAccount/content/logoutBT 1000\n"
      "2 tap @ZylSDKAccount/content/logoutBT\n"
      "await @ZylTip/tip/content/button1 1000\n"
      "2 tap @ZylTip/tip/content/button1\n"
      "await @guestBT 1000\n"
      "2 tap @guestBT\n"
      "await @ZylSDKAccount/content/logoutBT 1000\n",
      {},
      {"--after-login", "account", "--restart-on-exit", "--quit-on-shown",
       "ZylSDKAccount/content/logoutBT#2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The stored guest still has to tap the guest button, so both logins come from the script: one
  // before the log-out and one after it.
  EXPECT_EQ(run.Count("continued"), 2) << run.output;
  EXPECT_EQ(run.Count("exit"), 1);
  // After the log-out nothing was stored: the next login reports its own account as the first.
  EXPECT_TRUE(run.Has("player: " + std::to_string(guest))) << run.output;
  EXPECT_EQ(Account(), guest) << "the device's guest again";
  // The mark of a guest is checked after the second login, so it was stored again by that login.
  EXPECT_TRUE(Prefs().HasKey("sdkGuest"));
}

TEST_F(SdkRestEndToEndTest, AZoneChangeStoresTheZoneAndForgetsTheAccount) {
  WeChatAccount();
  const DriverOutput run = Drive(
      "await @ZylSDKAccount/content/switchServerBT 1000\n"
      "2 tap @ZylSDKAccount/content/switchServerBT\n"
      "await @serverParent/FormalCn/changeBT 1000\n"
      "2 tap @serverParent/FormalCn/changeBT\n"
      "await @ZylTip/tip/content/button1 1000\n"
      "2 tap @ZylTip/tip/content/button1\n"
      "await @guestBT 1000\n",
      {}, {"--after-login", "account", "--restart-on-exit", "--quit-on-shown", "guestBT"});
  // The run needs no further login: it ends at the guest button, which the script awaits after the
  // zone change has led back to the login panel.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.Count("exit"), 1) << run.output;
  EXPECT_EQ(Prefs().GetInt("kServerZone"), 6) << "FormalCn is stored for the next start";
  EXPECT_FALSE(Prefs().HasKey("sdkAccount")) << "the player logs in again in the new zone";
}

TEST_F(SdkRestEndToEndTest, TheRealNameGateLetsAnAdultInAndTheFilterReplacesWords) {
  // The number is typed with a space on each side to show that it is trimmed before it is sent.
  // With a text to filter, the driver puts off its end until the words are loaded and the filtered
  // line is printed.
  const DriverOutput run = Drive(
      "await @guestBT 1000\n"
      "2 tap @guestBT\n"
      "await @nameInput 1000\n"
      "2 tap @nameInput\n"
      "6 tap @idInput\n"
      "10 tap @nextBT\n",
      {"nameInput=张三", std::string("idInput= ") + kAdultId + " "},
      {"--filter-text", "这句话有脏话也有badword", "--quit-on-login"}, "zh_CN.UTF-8",
      kChinaChannel);
  EXPECT_EQ(run.Count("continued"), 1) << run.output;
  const auto record = testing_support::StoredRealName(serversDir(), Account());
  // Fatal because the lines below read the record's fields.
  ASSERT_TRUE(record) << run.output;
  EXPECT_EQ(record->first, kAdultId) << "sent trimmed";
  EXPECT_EQ(record->second, "张三");
  // There is one star for each character, not for each byte: the first word has 2 characters in 6
  // bytes and gives 2 stars, the second has 7 letters and gives 7.
  EXPECT_TRUE(run.Has("filtered: 这句话有**也有*******")) << run.output;
  // The whole output is searched for the number as it is stored, without the typed spaces.
  EXPECT_FALSE(run.Has(kAdultId)) << "the number is in no log line";
}

TEST_F(SdkRestEndToEndTest, AMinorIsKeptOutAndAMalformedNumberIsRefused) {
  // The number has 8 characters instead of 18, so the form is refused. The run ends at the toast,
  // as no login follows that could end it.
  const DriverOutput malformed = Drive(
      "await @guestBT 1000\n"
      "2 tap @guestBT\n"
      "await @nameInput 1000\n"
      "2 tap @nameInput\n"
      "6 tap @idInput\n"
      "10 tap @nextBT\n"
      "await @tipLiteImage 1000\n",
      {"nameInput=李四", "idInput=12345678"}, {"--quit-on-shown", "tipLiteImage"}, "zh_CN.UTF-8",
      kChinaChannel);
  ASSERT_EQ(malformed.exitCode, 0) << malformed.output;
  EXPECT_TRUE(malformed.Has("toast: 请输入正确的姓名和身份证号码")) << malformed.output;
  EXPECT_EQ(malformed.Count("continued"), 0);
  // The server holds no record for this account, so the malformed number was not stored.
  EXPECT_FALSE(testing_support::StoredRealName(serversDir(), Account()));

  // The guest from the first run is stored although it never got past the gate, so this script
  // starts by closing the tip. The guest button is shown once at the start and again after the
  // cancel button, and only the second showing may end the run. No restart is requested from the
  // driver here.
  const DriverOutput minor = Drive(
      "await @ZylTip/tip/content/button 1000\n"
      "2 tap @ZylTip/tip/content/button\n"
      "4 tap @guestBT\n"
      "await @nameInput 1000\n"
      "2 tap @nameInput\n"
      "6 tap @idInput\n"
      "10 tap @nextBT\n"
      "await @ZylSDKAntiIndulgence/content/cancelBT 1000\n"
      "2 tap @ZylSDKAntiIndulgence/content/cancelBT\n"
      "await @guestBT 1000\n",
      {"nameInput=李四", std::string("idInput=") + kMinorId}, {"--quit-on-shown", "guestBT#2"},
      "zh_CN.UTF-8", kChinaChannel);
  ASSERT_EQ(minor.exitCode, 0) << minor.output;
  EXPECT_EQ(minor.Count("continued"), 0) << "a minor does not play";
  // The record is kept even though the player is turned away.
  EXPECT_EQ(testing_support::StoredRealName(serversDir(), Account())->first, kMinorId);
}

TEST_F(SdkRestEndToEndTest, ATappedAgreementLinkOpensTheWebView) {
  // Where the login panel draws its links, then a tap on the first.
  const std::vector<std::string> web = {"--web-host", servers_->url()};
  // Copied so that the first run can add its own options to the web host.
  std::vector<std::string> options = web;
  options.insert(options.end(), {"--report-links", "--quit-on-shown", "agreeText"});
  // The link's position depends on how the text is laid out, so one run reports it and the next
  // taps it. Both must use the same locale and channel, or the tap could miss the link.
  const DriverOutput found = Drive("await @agreeText 1000\n", {}, options);
  ASSERT_EQ(found.exitCode, 0) << found.output;
  const size_t at = found.output.find("link: ");
  ASSERT_NE(at, std::string::npos) << found.output;
  // Skips the 6 characters of "link: ", leaving the address and two whole numbers separated by
  // spaces.
  std::istringstream line(found.output.substr(at + 6));
  std::string address;
  int x = 0, y = 0;
  line >> address >> x >> y;
  // Only the first reported link is read, so this also fixes which one comes first. The server's
  // URL already ends in a slash, so none is added.
  EXPECT_EQ(address, servers_->url() + "documents/register.html");
  // The driver reports positions in the design units that the script's tap takes, so the numbers
  // go in unchanged.
  const DriverOutput tapped =
      Drive("await @agreeText 1000\n2 tap " + std::to_string(x) + " " + std::to_string(y) +
                "\nawait @ZylWebview 1000\n",
            {}, {"--web-host", servers_->url(), "--quit-on-shown", "ZylWebview"});
  ASSERT_EQ(tapped.exitCode, 0) << tapped.output;
  // This line is printed for a page the view was told to load, so it shows that the tapped link's
  // address arrived there and not just that a panel opened.
  EXPECT_TRUE(tapped.Has("webview: " + address)) << tapped.output;
  // Opening a link must not count as logging in.
  EXPECT_EQ(tapped.Count("continued"), 0);
}

}  // namespace
