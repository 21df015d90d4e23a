// The game program: farm [--data DIR] [--servers URL] [--ca FILE] [--channel NAME] [--headless]
// [--frames N] [--frame-ms MS] [--screenshot FRAME:PATH]... [--dump-tree FRAME:FILE]...
// [--input FILE]
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "game/command_line.h"
#include "game/start_scene.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/files.h"
#include "platform/core/host_plugins.h"
#include "platform/screen/stage.h"
#include "sdk/zyl_config.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = game::ParseCommandLine(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "farm: %s\n%s", parsed.message().c_str(), game::Usage().c_str());
    return 2;
  }
  const game::LaunchOptions& options = parsed.value();
  if (options.help) {
    std::fputs(game::Usage().c_str(), stdout);
    return 0;
  }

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
  stageOptions.headless = options.headless;
  // The debug console exists in debug channels only: elsewhere its overlay is never built.
  stageOptions.debugDraw = sdk::ZylConfig::IsDebug();
  std::string error;
  auto stage = platform::Stage::Open(app, stageOptions, &error);
  if (!stage) {
    std::fprintf(stderr, "farm: %s\n", error.c_str());
    return 1;
  }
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

  game::ShowStartScene(stage->canvas());

  int code = 0;
  if (options.frames > 0) {
    app.RunFrames(static_cast<int>(options.frames), options.frameMs / 1000);
  } else {
    code = app.Run();
  }
  if (!stage->inputScriptError().empty()) {
    std::fprintf(stderr, "farm: %s\n", stage->inputScriptError().c_str());
    code = 1;
  } else if (stage->inputScriptAwaiting()) {
    std::fprintf(stderr, "farm: %s\n", stage->InputScriptAwaitMessage().c_str());
    code = 1;
  }
  if (stage->screenshotFailures() > 0 || stage->treeDumpFailures() > 0) {
    code = code != 0 ? code : 1;
  }
  return code;
}
