/*
 * Runs the real back end and rule scripts inside the test process and drives the home screen over
 * them on a clock the tests move by hand. Constructing HomeBackend resets process-wide state and
 * installs the scripts; Start then gives one player record to the Lua side, the database and the
 * game state. OpenHome builds the screen from that state, so it comes after Start, and Run
 * advances clock and frames together. Destruction needs the application still alive to drain
 * outstanding replies.
 */
#include "tests/ui/home_scene.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "backend/api/consts.h"
#include "backend/api/logic_initor.h"
#include "backend/api/server_time.h"
#include "backend/data/data_service.h"
#include "backend/http/foreground_handler.h"
#include "backend/http/op_log_manager.h"
#include "backend/luasup/lua_env_manager.h"
#include "game/guide/game_guide.h"
#include "game/resources/global_resources.h"
#include "game/state/global_data.h"
#include "platform/core/application.h"
#include "platform/core/preferences.h"
#include "protocol/senders/gs.h"
#include "tests/support/rule_scripts.h"
#include "ui/framework/global_ui.h"
#include "ui/home/main_ui.h"

namespace home_test {

ui::MainUI* OpenHome(platform::Application& app, platform::Node* canvas) {
  // The static initializer loads the translations on the first call only; later scenes in the
  // process reuse them.
  static const int tables = game::GlobalResources::LoadTranslations();
  (void)tables;
  bool loaded = false;
  game::GlobalResources::LoadingNew([&loaded] { loaded = true; });
  // Loading completes through frames, so they are pumped here, for at most 600 frames or ten
  // seconds of application time; running out returns null.
  for (int frame = 0; frame < 600 && !loaded; ++frame) {
    app.RunFrame(1.0 / 60);
  }
  if (!loaded || ui::GlobalUI::CreateGlobalUI(canvas) == nullptr) {
    return nullptr;
  }
  ui::MainUI* main = ui::GlobalUI::mainUI();
  if (main != nullptr) {
    main->BuildMainUI();
    app.RunFrame(1.0 / 60);
  }
  return main;
}

HomeBackend::HomeBackend(const std::filesystem::path& dataFolder) : folder_(dataFolder) {
  platform::Preferences::ResetShared();
  backend::ServerTime::ResetForTest();
  // The clock reads this object's member, so the destructor has to detach it before the object
  // goes.
  backend::ServerTime::SetDeviceClock([this] { return deviceMs_.load(); });
  backend::ForegroundHandler::ClearQueue();
  game::GameGuide::ResetForTest();
  ui::MainUI::checkDuration() = 0;
  testing_support::InstallRuleScripts(folder_ / "lua");
}

HomeBackend::~HomeBackend() {
  ui::GlobalUI::ClearGlobalUI();
  // The back end answers its requests in the order sent, across scenes of one process: what the
  // home screen sent is answered before the back end stops.
  if (backend::LogicInitor::IsInited() && platform::Application::Exists()) {
    bool answered = false;
    protocol::Gs::Echo(protocol::EchoReq(),
                       [&answered](backend::CommonResp<protocol::EchoResp>) { answered = true; });
    // The echo is sent last, so its reply means the earlier ones are in. The sleep gives the back
    // end real time to answer, and the frame limit ends the wait if no reply comes.
    for (int frame = 0; frame < 5000 && !answered; ++frame) {
      platform::Application::Current().RunFrame(0.001);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  backend::LogicInitor::Destroy();
  backend::DataService::DB().Close();
  backend::ForegroundHandler::ClearQueue();
  backend::ServerTime::SetDeviceClock(nullptr);
  backend::ServerTime::ResetForTest();
  game::GameGuide::ResetForTest();
  platform::Preferences::ResetShared();
}

bool HomeBackend::Start(const protocol::Player& player) {
  backend::ForegroundHandler::Attach();
  backend::ForegroundHandler::RegisterDefaultHandler([](int32_t, const std::string&) {});
  backend::Consts::InitUser(7, 4242, "token-of-test", "debug");
  backend::Consts::InitHostPort("");
  // There is no game server: the queued operations stay queued rather than failing to upload
  // (and logging so) once a scene has run past the gathering pause.
  backend::OpLogManager::SetPauses(std::chrono::hours(1), std::chrono::hours(1));
  if (!backend::LogicInitor::Init()) {
    return false;
  }
  backend::ServerTime::SetServerTime(deviceMs_.load());
  backend::LuaEnvManager::deserializePlayerData(player);
  backend::Consts::SetSeqId(player.seq_id());
  // The row is keyed by the Pid that InitUser set above.
  backend::DataService::DB().UpdatePlayerAndClearOpLog(backend::Consts::Pid(),
                                                       player.SerializeAsString());
  game::GlobalData::InitFromServer(player);
  return true;
}

void HomeBackend::Run(platform::Application& app, double seconds, double frameSeconds) {
  // Both roundings matter: 0.5 s at 1/60 gives 30 frames, each moving the clock by 17 ms, so it
  // gains 510 ms.
  const int frames = static_cast<int>(std::lround(seconds / frameSeconds));
  for (int i = 0; i < frames; ++i) {
    // The clock moves first, so the frame already sees the new time.
    deviceMs_.fetch_add(static_cast<int64_t>(std::lround(frameSeconds * 1000)));
    app.RunFrame(frameSeconds);
  }
}

}  // namespace home_test
