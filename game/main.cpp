// The game program: farm [--data DIR] [--servers URL] [--ca FILE] [--channel NAME] [--headless]
// [--frames N] [--frame-ms MS] [--screenshot FRAME:PATH]... [--dump-tree FRAME:FILE]...
// [--input FILE] [--until PATH], and the SDK's host settings (sdk/sdk_settings.h).
//
// The start scene holds the SDK's settings component with the game's start-up delegate: its
// wake-up sets up the SDK and hands over to the game's start-up chain.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/api/consts.h"
#include "game/command_line.h"
#include "game/startup/engine_services.h"
#include "game/startup/game_setting.h"
#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/http_client.h"
#include "platform/screen/node_path.h"
#include "platform/screen/stage.h"
#include "sdk/sdk_frame_driver.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_debug.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_setting.h"

namespace {

using Clock = std::chrono::steady_clock;

// The SDK's own host settings, apart from the game's options; --servers belongs to both.
void SplitSdkArguments(const std::vector<std::string>& args, std::vector<std::string>* sdkArgs,
                       std::vector<std::string>* gameArgs) {
  static const std::vector<std::string> kSdkOptions = {
      "--sdk-settings", "--server", "--failover", "--download-host", "--web-host", "--config-host"};
  for (size_t i = 0; i < args.size(); ++i) {
    const bool sdkOption =
        std::find(kSdkOptions.begin(), kSdkOptions.end(), args[i]) != kSdkOptions.end();
    if (!sdkOption) {
      gameArgs->push_back(args[i]);
      continue;
    }
    sdkArgs->push_back(args[i]);
    if (i + 1 < args.size()) {
      sdkArgs->push_back(args[++i]);
    }
  }
}

// Ends the run at the end of the first frame in which the path names one shown node.
class UntilShown : public platform::Behaviour {
 public:
  UntilShown(platform::Stage* stage, std::string path, Clock::time_point started)
      : stage_(stage), path_(std::move(path)), started_(started) {}

  bool reached() const { return reached_; }

  void LateUpdate(const platform::FrameTime& time) override {
    std::string why;
    if (reached_ || platform::FindShown(stage_->canvas(), path_, &why) == nullptr) {
      return;
    }
    reached_ = true;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
    std::printf("farm: %s shown in frame %lld after %lld ms\n", path_.c_str(),
                static_cast<long long>(time.frameCount), static_cast<long long>(ms));
    std::fflush(stdout);
    platform::Application::Current().Quit(0);
  }

 private:
  platform::Stage* stage_;
  std::string path_;
  Clock::time_point started_;
  bool reached_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point started = Clock::now();
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> sdkArgs;
  std::vector<std::string> gameArgs;
  SplitSdkArguments(args, &sdkArgs, &gameArgs);
  auto parsed = game::ParseCommandLine(gameArgs);
  if (!parsed.ok()) {
    std::fprintf(stderr, "farm: %s\n%s", parsed.message().c_str(), game::Usage().c_str());
    return 2;
  }
  const game::LaunchOptions& options = parsed.value();
  if (options.help) {
    std::fputs(game::Usage().c_str(), stdout);
    return 0;
  }
  if (!options.serversUrl.empty()) {
    // The stand-in serves the configuration, web and download hosts beside the services; an
    // explicit host setting still wins, as it comes later.
    const std::vector<std::string> beside = {
        "--servers",  options.serversUrl, "--config-host",   options.serversUrl,
        "--web-host", options.serversUrl, "--download-host", options.serversUrl};
    sdkArgs.insert(sdkArgs.begin(), beside.begin(), beside.end());
  }
  std::vector<std::string> unused;
  std::string error;
  if (!sdk::SdkSettings::Current().ApplyArgs(sdkArgs, &unused, &error)) {
    std::fprintf(stderr, "farm: %s\n%s", error.c_str(), game::Usage().c_str());
    return 2;
  }
  if (!options.caFile.empty()) {
    platform::HttpClient::SetExtraCaFile(options.caFile);
  }
  if (!options.dataDir.empty()) {
    platform::Files::SetPersistentDataPath(options.dataDir);
  }
  game::InstallEngineServices(options.channel.empty() ? std::nullopt
                                                      : std::optional(options.channel));
  // The server selection hands its URLs to the back end.
  sdk::ZylServer::SetUrlReceiver(&backend::Consts::InitUrl);

  platform::Application app;
  platform::StageOptions stageOptions;
  stageOptions.headless = options.headless;
  // The debug console exists in debug channels only: elsewhere its overlay is never built.
  stageOptions.debugDraw = sdk::ZylConfig::IsDebug();
  auto stage = platform::Stage::Open(app, stageOptions, &error);
  if (!stage) {
    std::fprintf(stderr, "farm: %s\n", error.c_str());
    return 1;
  }
  sdk::ZylScreen::SetScreen(stage->pixelSize().x, stage->pixelSize().y);
  if (!options.inputFile.empty()) {
    auto script = platform::InputScript::Load(options.inputFile);
    if (!script) {
      std::fprintf(stderr, "farm: %s\n", script.error().message.c_str());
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
  std::shared_ptr<UntilShown> until;
  if (!options.untilPath.empty()) {
    until = std::make_shared<UntilShown>(stage.get(), options.untilPath, started);
    app.AddPersistent(until);
  }
  app.AddPersistent(std::make_shared<sdk::SdkFrameDriver>());

  // The start scene's settings object: the SDK's component with the game's delegate.
  sdk::ZylSetting setting;
  setting.zylSetting = std::make_shared<game::ZylSetting>();
  setting.initDebugConsole = sdk::ZylDebug::InitZylDebug;
  setting.Awake();

  int code = 0;
  if (options.frames > 0) {
    app.RunFrames(static_cast<int>(options.frames), options.frameMs / 1000);
    if (!app.QuitRequested()) {
      // A run that ends by its count quits as a closed window does: the quit reaches the
      // behaviours in one more frame, and the back end stops its threads before the exit.
      app.Quit(0);
      app.RunFrame(options.frameMs / 1000);
    }
  } else {
    code = app.Run();
  }
  if (!stage->inputScriptError().empty()) {
    std::fprintf(stderr, "farm: %s\n", stage->inputScriptError().c_str());
    code = 1;
  } else if (stage->inputScriptAwaiting() && !(until && until->reached())) {
    std::fprintf(stderr, "farm: %s\n", stage->InputScriptAwaitMessage().c_str());
    code = 1;
  }
  if (until && !until->reached()) {
    std::fprintf(stderr, "farm: %s was not shown within the run\n", options.untilPath.c_str());
    code = 1;
  }
  if (stage->screenshotFailures() > 0 || stage->treeDumpFailures() > 0) {
    code = code != 0 ? code : 1;
  }
  return code;
}
