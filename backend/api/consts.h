#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace backend {

// Process-wide identity and server settings, the client's version and the operation sequence
// counter. Every setting is read and written as a whole value, so any thread may read while the
// main thread sets (at start, at each login and when a guest account was bound).
class Consts {
 public:
  // Result codes: negative ones are the client's own, positive ones come from the game server
  // or the rules.
  enum class ErrorCode : int32_t {
    UnknownClientError = -1,
    CallLuaError = -2,
    HttpError = -3,
    UpdatePlayerDataFail = -4,
    CachedTooMuchOpLog = -5,
    NotifyHandlerNotRegistered = -6,
    OpLogQueueDisabled = -7,
    LuaNotInited = -8,
    TimeChanged = -9,
    HttpOk = -10,
    DBError = -11,
    AuthFail = 3,
    DropOpLogBegin = 100,
    UnSupportMsgId = 10000,
    ClientSeqError = 10001,
    ClientTimestampErr = 10002,
    ClientCfgVersionErr = 10003,
    LoggedOnAnotherDevice = 10005,
    ClientVersionExpired = 10007,
    GuestBindAccountErr = 10010,
  };

  static constexpr uint32_t MaxUnSyncOpLogNum = 10000;
  static constexpr uint32_t Uint32FirstGuard = 0x20000000;
  static constexpr uint32_t Uint32LastGuard = 0xDFFFFFFF;

  // The app's version text read as a decimal number, once: its leading "digits[.digits]"
  // ("0.1.0" reads as 0.1); a text without such a prefix reads as 0.
  static float Version();
  // Version as the "CV" header carries it: at most seven significant digits, no trailing
  // zeros, a point as separator ("1.10" gives "1.1").
  static std::string VersionText();
  static float ParseVersion(const std::string& text);
  static std::string FormatVersion(float version);

  static std::string ModuleName();
  static std::string ModuleNameShort();
  static uint32_t Uid();
  static uint32_t Pid();
  static std::string Token();
  static std::string HostPort();
  static std::string HttpTrueUrl();
  static std::string HttpDownloadUrl();
  static std::string ServerName();
  static std::string Channel();

  // While 0, a read first loads the player's stored device id through the loader (the local
  // store installs it when it is created); it stays 0 when none is stored.
  static uint32_t DeviceId();
  static void SetDeviceId(uint32_t deviceId);
  static void SetDeviceIdLoader(std::function<uint32_t(uint32_t pid)> loader);

  // Sets the identity of a login and forgets the device id, so that the next read loads the new
  // player's.
  static void InitUser(uint32_t uid, uint32_t pid, const std::string& token,
                       const std::string& channel);
  // Stores the five values; every trailing "/" of the download URL is removed.
  static void InitUrl(const std::string& moduleName, const std::string& moduleNameShort,
                      const std::string& httpTrueUrl, const std::string& httpDownloadUrl,
                      const std::string& serverName);
  static void InitHostPort(const std::string& hostPort);
  // HttpDownloadUrl + "/" + bundle id + "/" + ServerName + "/lua".
  static std::string LuaUpdateBaseUrl();
  static std::string BundleId();

  // The operation sequence counter, wrapping modulo 2^32; guarded by its own lock.
  static uint32_t IncSeqId();
  static uint32_t DecSeqId();
  static void SetSeqId(uint32_t seqId);
  static uint32_t SeqId();
  // Whether a comes at or before b in the wrap-around order: ids below Uint32FirstGuard count
  // as newer than ids above Uint32LastGuard.
  static bool IsALEThanBUint32MayRoll(uint32_t a, uint32_t b);
};

}  // namespace backend
