#pragma once

#include <functional>
#include <optional>
#include <string>

#include "sdk/zyl_enum.h"

namespace sdk {

// The services-server environment in force and its URLs. The base and failover URLs of each
// environment come from SdkSettings; the persisted production zone lives under "kServerZone".
// Main thread only.
class ZylServer {
 public:
  using ServerType = ZylEnum::ServerType;

  // What the selection hands to the back end: module name, short module name, the base URL in
  // force, the download URL and the environment's name. The back end installs it; until then
  // the values are only logged.
  using UrlReceiver =
      std::function<void(const std::string& moduleName, const std::string& moduleNameShort,
                         const std::string& httpTrueUrl, const std::string& httpDownloadUrl,
                         const std::string& serverName)>;
  static void SetUrlReceiver(UrlReceiver receiver);

  static void InitServerType(ServerType s);
  static void SetServerType(ServerType st);
  static ServerType ServerZone();
  static void ServerZone(ServerType st);
  static void ChangeServerType(ServerType s);
  static void InitServerTypeOther();

  static ServerType GetServerClient();
  static ServerType GetServerType();
  // The review configuration moves the client onto its review server.
  static void SetReviewServer();

  // The environment's base and failover URLs from the settings (nullopt when none).
  static std::optional<std::string> BaseUrl(ServerType st);
  static std::optional<std::string> OtherUrl(ServerType st);

  static const std::string& ServerZoneKey();
};

}  // namespace sdk
