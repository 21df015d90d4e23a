#pragma once

// The account facade: the stored login state, the start-up login, the completion of every kind
// of login, login by type, rebinding, the account centre's entry, leaving and clearing.
//   1. login types and account kinds
//   2. the game's callbacks and the in-memory state
//   3. the login flow
//   4. leaving and clearing
//   5. the stored state
//   6. visibility rules

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sdk/zyl_enum.h"

namespace sdk {

class ZylSDKMono;

class ZylSDK {
 public:
  // ---- 1. login types and account kinds. The names are parts of translation keys ("sdk" +
  // name, "sdkLink" + name).
  enum class LoginType : int32_t {
    None = 0,
    Phone = 1,
    Wechat = 2,
    Google = 3,
    Facebook = 4,
    Email = 5,
    All = 6,
  };
  static std::string LoginTypeName(LoginType lt);
  // The five kinds a player can log in with, in the order of the login buttons.
  static constexpr LoginType kLoginTypes[] = {LoginType::Phone, LoginType::Wechat,
                                              LoginType::Google, LoginType::Facebook,
                                              LoginType::Email};

  enum class AccountType : int32_t { AccountNone = 0, AccountGuest = 1, AccountAccount = 2 };

  using Action = std::function<void()>;
  using BoolCallback = std::function<void(bool)>;

  // ---- 2. set by the game once, before the first BuildSDK.
  static inline Action onExitGame;
  static inline Action onBuildSDK;
  static inline std::function<void(uint32_t accountId, uint32_t playerId)> onPlayerID;

  // In-memory state (main thread).
  static inline std::map<LoginType, std::string> loginAccountDic;
  static inline bool hasPassword = false;
  static inline std::optional<std::map<ZylEnum::ServerType, bool>> serverDic;
  static inline std::string identifyName;
  static inline bool isChild = false;
  static inline bool hideAntiIndulgence = false;
  static inline bool isBuildSDK = false;
  static const std::string& identifyID() { return identifyID_; }
  // Also sets isChild by the real-name kit's age rule.
  static void SetIdentifyID(const std::string& value);

  // The component of the panel template "ZylSDK", made in the SDK's layer on first use (and
  // again when the layer was destroyed); nullptr without a canvas.
  static ZylSDKMono* sdk();

  // ---- 3. the login flow. Replies arrive on the main thread through the HTTP client.
  // The start-up login: a stored full account logs in at once when loginNow, otherwise the
  // login panels are shown until a login completes; then callBack runs once.
  static void BuildSDK(bool loginNow, Action callBack);
  // Stores the login, fetches the zones of a full account, passes the real-name gate where it
  // applies and ends the login.
  static void InvokeLogin(bool isGuest, uint32_t userID, uint32_t playerID,
                          const std::string& token);
  // Hides the panels and runs the continuation, at most once per BuildSDK.
  static void InvokeNow();
  static void LoginWithType(LoginType lt);
  static void Relink(LoginType lt, const std::string& account, int32_t code,
                     const std::string& password);
  static void CheckRealName(BoolCallback callback);
  static void ShowAccount(BoolCallback callback);
  static void ShowAccountNow();
  static void ShowAntiIndulgence(BoolCallback callback);
  static void CheckLoginAccount(BoolCallback callback);

  // ---- 4. leaving and clearing
  static void ExitGame();
  static void LogoutGuest();
  // Forgets the account: the in-memory state and the eight stored account keys ("kPrivacy"
  // stays).
  static void ClearAccount();
  static void Hide();
  static void HideUIs();

  // ---- 5. the stored state, in the preference store. Reading takes the current key, else the
  // legacy key, else the default; writing uses the current key.
  static constexpr const char* kAccount = "sdkAccount";
  static constexpr const char* kAccount_old = "kAccount";
  static constexpr const char* kPlayerId = "sdkPlayerId";
  static constexpr const char* kPlayerId_old = "kPlayerId";
  static constexpr const char* kToken = "sdkToken";
  static constexpr const char* kToken_old = "kToken";
  static constexpr const char* kGuest = "sdkGuest";
  static constexpr const char* kGuest_old = "kGuest";
  static constexpr const char* kPrivacy = "kPrivacy";

  static uint32_t Account();
  static void Account(uint32_t value);
  static uint32_t PlayerID();
  static void PlayerID(uint32_t value);
  static std::string Token();
  static void Token(const std::string& value);
  // true stores the flag; false deletes the current key only (a legacy flag still marks a guest).
  static void Guest(bool isGuest);
  static bool IsAccount();
  static bool IsPlayerID();
  static bool IsGuest();
  static AccountType AccountTypeNow();
  static bool IsIdentify();
  static void Privacy(bool agreed);
  static bool HasPrivacy() { return true; }
  static bool IsPrivacyAgree() { return true; }
  static void CheckPrivacy(BoolCallback callback);

  // ---- 6. visibility rules
  static bool NeedAntiIndulgence();
  static bool IsAntiIndulgence();
  static bool IsLoginTypeEnable(LoginType lt);
  static bool IsLinkWithLoginType(LoginType lt);
  static bool ShowServerChange();

 private:
  static inline std::string identifyID_;
  static inline Action callBack_;
  static void PassRealNameGate();
};

}  // namespace sdk
