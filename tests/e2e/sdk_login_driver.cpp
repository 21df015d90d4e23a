// The SDK's login as the game's start-up runs it, in a program of its own for end-to-end tests:
// the SDK set up the way the settings component does it, then ZylSDK.BuildSDK showing the login
// panels, played headless by an input script.
//
//   sdk-login-driver --data DIR --servers URL --servers-data DIR --input FILE
//                    [--type PATH=TEXT]... [--frames N] [--frame-ms MS]
//                    [--dump-tree FRAME:FILE]... [--screenshot FRAME:PATH]...
//                    [--quit-on-login] [--quit-on-toast KEY]
//                    [--after-login account] [--restart-on-exit] [--quit-on-shown PATH]
//                    [--report-links] [--filter-text TEXT]
//
// --type types TEXT into the input field at PATH (replacing its text) once the script has
// focused it, through the desktop's text input, in the order given; "{code:ADDRESS:USAGE}" is
// the verification code the stand-in services server (whose data folder --servers-data names)
// holds for that address and usage at that moment. Each toast's text is printed as
// "toast: TEXT", each run of the login's continuation as "continued". The run ends after
// --frames frames (each paced to take at least a few milliseconds, so a reply from the servers
// has time to come), or a few frames after the continuation (--quit-on-login) or a toast with
// the translation of KEY (--quit-on-toast).
//
// For the account flows: --after-login account opens the account centre after each run of the
// continuation, as the settings panel would; --restart-on-exit answers the SDK's leave-to-login
// ("exit" is printed either way) by starting the login again in the next frame, as the game's
// restart does; --quit-on-shown PATH[#N] ends the run a few frames after PATH is shown for the
// N-th time (1 when not given) while the script awaits nothing. --report-links prints each link of
// a shown link text once, as "link: ADDRESS X Y" with the centre of its first box in the input
// script's design units; each page the web view loads is printed as "webview: URL". --filter-text
// loads the server's sensitive words after each continuation and prints "filtered: " with TEXT's
// words replaced.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/command_line.h"
#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/host_plugins.h"
#include "platform/outside/web_view.h"
#include "platform/screen/input_field.h"
#include "platform/screen/node.h"
#include "platform/screen/node_path.h"
#include "platform/screen/stage.h"
#include "platform/screen/text.h"
#include "platform/screen/utf8.h"
#include "sdk/anti_indulgence_api.h"
#include "sdk/sdk_frame_driver.h"
#include "sdk/sdk_settings.h"
#include "sdk/ui/zyl_link_text.h"
#include "sdk/zyl_debug.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_setting.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"
#include "sdk/zyl_web_view.h"
#include "tests/support/services_codes.h"

namespace {

constexpr auto kMinFrameWall = std::chrono::milliseconds(4);
constexpr int kFramesAfterTheEnd = 5;

struct Typing {
  std::string path;
  std::string text;
};

struct DriverOptions {
  std::string serversData;
  std::deque<Typing> typing;
  bool quitOnLogin = false;
  std::string quitOnToast;
  bool accountAfterLogin = false;
  bool restartOnExit = false;
  std::string quitOnShown;
  int quitOnShownTimes = 1;
  bool reportLinks = false;
  std::optional<std::string> filterText;
};

// Takes the driver's own options out of args.
bool TakeOptions(std::vector<std::string>* args, DriverOptions* out, std::string* error) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args->size(); ++i) {
    const std::string& arg = (*args)[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= args->size()) {
        *error = arg + " needs a value";
        return false;
      }
      *into = (*args)[++i];
      return true;
    };
    std::string text;
    if (arg == "--servers-data") {
      if (!value(&out->serversData)) {
        return false;
      }
    } else if (arg == "--type") {
      if (!value(&text)) {
        return false;
      }
      const size_t equals = text.find('=');
      if (equals == std::string::npos || equals == 0) {
        *error = "--type needs PATH=TEXT";
        return false;
      }
      out->typing.push_back({text.substr(0, equals), text.substr(equals + 1)});
    } else if (arg == "--quit-on-login") {
      out->quitOnLogin = true;
    } else if (arg == "--quit-on-toast") {
      if (!value(&out->quitOnToast)) {
        return false;
      }
    } else if (arg == "--after-login") {
      if (!value(&text)) {
        return false;
      }
      if (text != "account") {
        *error = "--after-login takes account";
        return false;
      }
      out->accountAfterLogin = true;
    } else if (arg == "--restart-on-exit") {
      out->restartOnExit = true;
    } else if (arg == "--quit-on-shown") {
      if (!value(&out->quitOnShown)) {
        return false;
      }
      if (const size_t hash = out->quitOnShown.find('#'); hash != std::string::npos) {
        out->quitOnShownTimes = std::atoi(out->quitOnShown.c_str() + hash + 1);
        out->quitOnShown.resize(hash);
      }
    } else if (arg == "--report-links") {
      out->reportLinks = true;
    } else if (arg == "--filter-text") {
      if (!value(&text)) {
        return false;
      }
      out->filterText = text;
    } else {
      rest.push_back(arg);
    }
  }
  *args = std::move(rest);
  return true;
}

// "{code:ADDRESS:USAGE}" becomes the stored code; any other text stays.
std::optional<std::string> Resolve(const std::string& text, const DriverOptions& options) {
  const std::string prefix = "{code:";
  if (text.rfind(prefix, 0) != 0 || text.back() != '}') {
    return text;
  }
  const std::string body = text.substr(prefix.size(), text.size() - prefix.size() - 1);
  const size_t colon = body.rfind(':');
  if (colon == std::string::npos) {
    return std::nullopt;
  }
  const auto code = testing_support::StoredVerificationCode(
      options.serversData, body.substr(0, colon), body.substr(colon + 1));
  if (!code) {
    return std::nullopt;
  }
  return std::to_string(*code);
}

// Types the next text once its field has the focus, as a desktop's input would deliver it:
// Backspace for every character there, then the text in pieces of whole characters.
class Typist : public platform::Behaviour {
 public:
  Typist(platform::Stage* stage, DriverOptions* options) : stage_(stage), options_(options) {}

  void Update(const platform::FrameTime&) override {
    platform::InputField* field = platform::InputField::Focused();
    if (options_->typing.empty() || field == nullptr) {
      return;
    }
    const Typing& next = options_->typing.front();
    std::string why;
    if (platform::FindShown(stage_->canvas(), next.path, &why) != field->node()) {
      return;
    }
    const auto text = Resolve(next.text, *options_);
    if (!text) {
      std::fprintf(stderr, "sdk-login-driver: no stored code for %s\n", next.text.c_str());
      return;
    }
    for (size_t i = platform::Utf8Length(field->text()); i > 0; --i) {
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.keysym.sym = SDLK_BACKSPACE;
      SDL_PushEvent(&key);
    }
    for (size_t at = 0; at < text->size();) {
      SDL_Event input{};
      input.type = SDL_TEXTINPUT;
      size_t end = at;
      while (end < text->size()) {
        size_t step = end;
        platform::Utf8Next(*text, &step);
        if (step - at >= sizeof(input.text.text)) {
          break;
        }
        end = step;
      }
      text->copy(input.text.text, end - at, at);
      SDL_PushEvent(&input);
      at = end;
    }
    options_->typing.pop_front();
  }

 private:
  platform::Stage* stage_;
  DriverOptions* options_;
};

// Prints every toast when it starts (a new toast restarts the age).
class ToastWatch : public platform::Behaviour {
 public:
  std::string seen;  // the text of the latest toast

  void Update(const platform::FrameTime&) override {
    sdk::ZylTipMono* mono = sdk::ZylTip::View();
    if (mono == nullptr || !sdk::ZylTip::tipLiteAnimate) {
      lastAge_ = -1;
      return;
    }
    const float age = sdk::ZylTip::tipLiteDurationCurrent;
    if (lastAge_ < 0 || age < lastAge_) {
      seen = mono->tipLiteText->text();
      std::printf("toast: %s\n", seen.c_str());
      std::fflush(stdout);
    }
    lastAge_ = age;
  }

 private:
  float lastAge_ = -1;
};

// Prints each link of a shown link text once, with the centre of its first box in design
// units, and each page the web view loads.
class LinkWatch : public platform::Behaviour {
 public:
  LinkWatch(platform::Stage* stage, bool reportLinks) : stage_(stage), reportLinks_(reportLinks) {}
  std::vector<platform::RecordingWebView*> views;

  void Update(const platform::FrameTime&) override {
    for (platform::RecordingWebView* view : views) {
      for (size_t i = printedLoads_[view]; i < view->loads().size(); ++i) {
        std::printf("webview: %s\n", view->loads()[i].c_str());
      }
      printedLoads_[view] = view->loads().size();
    }
    std::fflush(stdout);
    if (reportLinks_) {
      Visit(stage_->canvas());
    }
  }

 private:
  void Visit(platform::Node* node) {
    if (!node->activeSelf()) {
      return;
    }
    if (auto* text = node->GetComponent<sdk::ZylLinkText>()) {
      text->UpdateBoxes();
      for (const auto& link : text->links()) {
        if (link.boxes.empty() || link.boxes[0].width <= 0 || !reported_.insert(link.name).second) {
          continue;
        }
        const platform::Vec2 canvas = node->LocalToWorld().Apply(link.boxes[0].center());
        const platform::Vec2 design = platform::Stage::CanvasToDesign(canvas);
        std::printf("link: %s %d %d\n", link.name.c_str(), static_cast<int>(design.x),
                    static_cast<int>(design.y));
      }
    }
    for (int i = 0; i < node->childCount(); ++i) {
      Visit(node->child(i));
    }
  }

  platform::Stage* stage_;
  bool reportLinks_;
  std::set<std::string> reported_;
  std::map<platform::RecordingWebView*, size_t> printedLoads_;
};

// The game's start-up delegate as far as the login: the three callbacks and BuildSDK.
class StartUp : public sdk::ZylSettingDelegate {
 public:
  explicit StartUp(const DriverOptions* options) : options_(options) {}
  int continued = 0;
  bool restartDue = false;
  bool filterDue = false;

  void OnAwoken() override {
    sdk::ZylSDK::onExitGame = [this] {
      std::printf("exit\n");
      std::fflush(stdout);
      restartDue = options_->restartOnExit;
    };
    sdk::ZylSDK::onBuildSDK = [] {};
    sdk::ZylSDK::onPlayerID = [](uint32_t account, uint32_t player) {
      std::printf("player: %u %u\n", account, player);
      std::fflush(stdout);
    };
    sdk::ZylSDK::BuildSDK(true, [this] { Continue(); });
  }

  // Work that must not run inside the SDK's own callbacks: the restart to the login and the
  // sensitive-word check once the server's words are in.
  void Step() {
    if (restartDue) {
      restartDue = false;
      sdk::ZylSDK::BuildSDK(false, [this] { Continue(); });
    }
    if (filterDue && sdk::ZylSDKHttp::TasksInFlight() == 0) {
      filterDue = false;
      std::printf(
          "filtered: %s\n",
          sdk::AntiIndulgence::Api::ReplaceSensitiveWords(*options_->filterText, u'*').c_str());
      std::fflush(stdout);
    }
  }

 private:
  void Continue() {
    ++continued;
    std::printf("continued\n");
    std::fflush(stdout);
    if (options_->accountAfterLogin) {
      sdk::ZylSDK::ShowAccount([](bool shown) {
        std::printf("account: %s\n", shown ? "shown" : "not shown");
        std::fflush(stdout);
      });
    }
    if (options_->filterText) {
      sdk::AntiIndulgence::Api::LoadSensitiveWordsFromServer();
      filterDue = true;
    }
  }

  const DriverOptions* options_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  DriverOptions driver;
  std::string error;
  std::vector<std::string> rest;
  if (!TakeOptions(&args, &driver, &error) ||
      !sdk::SdkSettings::Current().ApplyArgs(args, &rest, &error)) {
    std::fprintf(stderr, "sdk-login-driver: %s\n", error.c_str());
    return 2;
  }
  auto parsed = game::ParseCommandLine(rest);
  if (!parsed.ok()) {
    std::fprintf(stderr, "sdk-login-driver: %s\n", parsed.message().c_str());
    return 2;
  }
  const game::LaunchOptions& options = parsed.value();
  if (!options.dataDir.empty()) {
    platform::Files::SetPersistentDataPath(options.dataDir);
  }
  platform::InstallHostPlugins(
      platform::HostBridge::Shared(),
      platform::ResolveChannel(options.channel.empty() ? std::nullopt
                                                       : std::optional(options.channel)),
      platform::SignInStandIn::Shared());

  platform::Application app;
  platform::StageOptions stageOptions;
  stageOptions.headless = true;
  stageOptions.audio = false;
  auto stage = platform::Stage::Open(app, stageOptions, &error);
  if (!stage) {
    std::fprintf(stderr, "sdk-login-driver: %s\n", error.c_str());
    return 1;
  }
  if (!options.inputFile.empty()) {
    auto script = platform::InputScript::Load(options.inputFile);
    if (!script) {
      std::fprintf(stderr, "sdk-login-driver: %s\n", script.error().message.c_str());
      return 2;
    }
    stage->SetInputScript(std::move(script.value()));
  }
  for (const auto& shot : options.screenshots) {
    stage->ScheduleScreenshot(shot.frame, shot.path);
  }
  for (const auto& dump : options.treeDumps) {
    stage->ScheduleTreeDump(dump.frame, dump.path);
  }

  app.AddPersistent(std::make_shared<sdk::SdkFrameDriver>());
  app.AddPersistent(std::make_shared<Typist>(stage.get(), &driver));
  auto toasts = std::make_shared<ToastWatch>();
  app.AddPersistent(toasts);
  auto links = std::make_shared<LinkWatch>(stage.get(), driver.reportLinks);
  app.AddPersistent(links);
  sdk::ZylWebView::SetFactory([links] {
    auto view = std::make_unique<platform::RecordingWebView>();
    links->views.push_back(view.get());
    return view;
  });

  // The settings component's wake-up, as the start scene holds it.
  auto startUp = std::make_shared<StartUp>(&driver);
  sdk::ZylSetting setting;
  setting.zylSetting = startUp;
  setting.initDebugConsole = sdk::ZylDebug::InitZylDebug;
  setting.Awake();

  const std::string quitToast =
      driver.quitOnToast.empty() ? "" : sdk::ZylTranslate::Translate(driver.quitOnToast);
  const int64_t frames = options.frames > 0 ? options.frames : 600;
  int endIn = -1;
  int timesShown = 0;
  bool wasShown = false;
  for (int64_t frame = 0; frame < frames && !app.QuitRequested(); ++frame) {
    const auto started = std::chrono::steady_clock::now();
    app.RunFrame(options.frameMs / 1000);
    startUp->Step();
    std::string why;
    const bool shownNow = !driver.quitOnShown.empty() &&
                          platform::FindShown(stage->canvas(), driver.quitOnShown, &why) != nullptr;
    timesShown += shownNow && !wasShown ? 1 : 0;
    wasShown = shownNow;
    const bool shown =
        shownNow && timesShown >= driver.quitOnShownTimes && !stage->inputScriptAwaiting();
    if (endIn < 0 && ((driver.quitOnLogin && startUp->continued > 0 && !startUp->filterDue) ||
                      (!quitToast.empty() && toasts->seen == quitToast) || shown)) {
      endIn = kFramesAfterTheEnd;
    }
    if (endIn >= 0 && endIn-- == 0) {
      break;
    }
    std::this_thread::sleep_until(started + kMinFrameWall);
  }
  int code = 0;
  if (!stage->inputScriptError().empty()) {
    std::fprintf(stderr, "sdk-login-driver: %s\n", stage->inputScriptError().c_str());
    code = 1;
  } else if (stage->inputScriptAwaiting()) {
    std::fprintf(stderr, "sdk-login-driver: %s\n", stage->InputScriptAwaitMessage().c_str());
    code = 1;
  }
  if (!driver.typing.empty()) {
    std::fprintf(stderr, "sdk-login-driver: %zu texts were never typed, the first for %s\n",
                 driver.typing.size(), driver.typing.front().path.c_str());
    code = 1;
  }
  if (stage->screenshotFailures() > 0 || stage->treeDumpFailures() > 0) {
    code = code != 0 ? code : 1;
  }
  return code;
}
