#pragma once

// The game's start-up and the handlers it installs in the back end.
//   1. settings
//   2. the start-up chain: services, title screen, review configuration, translations, login,
//      the game server's address, the back end with its handlers, the script update, the player
//      load and the home screen (game_manager.cpp)
//   3. the update outcomes
//   4. error codes, notices, restart and recovery (game_manager_handlers.cpp)
//   5. the dormant beach game: its settings, state and generator are class-wide members taken
//      from BeachSettings (GameManager::GridColor, GameManager::BeachCombing...), with its
//      energy gate; no screen, button or flow of the game reaches them
//
// Everything runs on the main thread; waits are resumable tasks of the running application.

#include <cstdint>
#include <functional>
#include <string>

#include "game/beach/beach_settings.h"

namespace protocol {
class Notify;
}

namespace game {

class GameManager : public BeachSettings {
 public:
  // ---- 1. settings
  // The preference holding the last good game-server address ("https://" + host + ":" + port).
  static constexpr const char* GameServerHostPortKey = "Game.GameManager.ServerHostPort";
  // The SDK loading overlay's id while the login continues into the game.
  static constexpr const char* kLoginLoadingId = "登录";
  // The gateway's time-outs: with a stored address and without one (seconds).
  static constexpr int kGatewayTimeoutCachedS = 1;
  static constexpr int kGatewayTimeoutS = 60;

  // Set by every restart; from then on the login never logs in automatically.
  static inline bool isRestartGame = false;

  // ---- 2. the start-up chain
  // Starts the game side once the SDK's settings component has woken up.
  static void InitGame();
  // The login's continuation, run once a login has completed: the game server's address, the
  // back end, the player load and the home screen.
  static void OnLoginFinished();
  // The gateway lookup, then LogicInit with the same callback.
  static void InitLogic(std::function<void(bool)> callBack);
  // Runs the gateway lookup task and calls back when it ends.
  static void ConfigInit(std::function<void()> callBack);
  // Hands identity and handlers to the back end and starts the script update; calls back once
  // with whether the back end started.
  static void LogicInit(std::function<void(bool)> callBack);
  // The stored game-server address ("" when none is stored or the stored text is refused).
  static std::string GameServerHostPort();
  static void GameServerHostPort(const std::string& hostPort);

  // ---- 3. the update outcomes (the script update reports them at start or later)
  // Restarts to the login, hides it again and leaves a tip whose button opens the update page.
  static void NeedForceUpdate();
  // Restarts without the login and tells the player to start again.
  static void NeedDownload();

  // ---- 4. errors, notices, restart and recovery
  static void DefaultErrorHandler(int32_t code, const std::string& msg);
  static void OnAuthFail(int32_t code, const std::string& msg);
  static void OnLoggedOnAnotherDevice(int32_t code, const std::string& msg);
  static void OnHttpError(int32_t code, const std::string& msg);
  static void OnHttpOk(int32_t code, const std::string& msg);
  static void OnGuestBindAccountErr(int32_t code, const std::string& msg);
  // The back end's recovery: a restart with the login and a tip; for any code but -2 the log
  // is uploaded first.
  static void Recover(int32_t code, const std::string& msg);
  // A notice whose payload cannot be decoded is logged and dropped.
  static void HandleEmailNotify(const protocol::Notify& notify);
  static void HandleForbiddenLoginNotify(const protocol::Notify& notify);
  static void HandleAdsRewardNotify(const protocol::Notify& notify);
  static void HandleMissionProgress(int32_t type, int32_t key, int32_t progress);
  static void HandleStatisticValueChanged(const std::string& key, int32_t value);
  // Closes the notices, destroys the panels and drops the mission subscribers; with showLogin
  // the title screen shows the SDK's login again. The player state and the back end stay. Every
  // step of a start-up chain still waiting is ended: its late answers open nothing.
  static void RestartGame(bool showLogin);
  // Removes a server notice (the delete-mail operation, no busy overlay); on success runs
  // action.
  static void deleteNotify(int64_t notifyId, std::function<void()> action = {});

  // The ban tip: "ForbiddenTip" with the time left, which longer bans than the countdown text
  // can say show as the longest it can.
  static std::string ForbiddenTipText(int64_t secondsLeft);
  // Counts the restarts; a start-up step compares the count it began with.
  static uint64_t RestartCount();

  // ---- 5. the dormant beach game
  // Takes one energy of the legacy user record when CheckEnergy allows; generates nothing.
  static void StartBeachCombing(int32_t mapID);
  // True while the legacy record has energy; otherwise false with a tip that offers some.
  static bool CheckEnergy();
};

}  // namespace game
