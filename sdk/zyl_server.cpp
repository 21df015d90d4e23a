#include "sdk/zyl_server.h"

#include "sdk/host/sdk_host.h"
#include "sdk/host/sdk_log.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk {
namespace {

struct State {
  ZylEnum::ServerType serverClient = ZylEnum::ServerType::None;
  ZylEnum::ServerType serverType = ZylEnum::ServerType::None;
  std::string serverZoneKey = "kServerZone";
  ZylServer::UrlReceiver receiver;
};

State& S() {
  static State state;
  return state;
}

std::optional<std::string> Lookup(const std::map<std::string, std::string>& table,
                                  ZylEnum::ServerType st) {
  auto it = table.find(ZylEnum::Name(st));
  if (it == table.end() || it->second.empty()) {
    return std::nullopt;
  }
  return it->second;
}

}  // namespace

void ZylServer::SetUrlReceiver(UrlReceiver receiver) {
  S().receiver = std::move(receiver);
}

std::optional<std::string> ZylServer::BaseUrl(ServerType st) {
  return Lookup(SdkSettings::Current().servers, st);
}

std::optional<std::string> ZylServer::OtherUrl(ServerType st) {
  return Lookup(SdkSettings::Current().failover, st);
}

void ZylServer::InitServerType(ServerType s) {
  if (ZylSDKHttp::HttpDownloadURL.empty()) {
    ZylSDKHttp::HttpDownloadURL = SdkSettings::Current().downloadHost;
  }
  S().serverClient = s;
  SetServerType(s);
  const ServerType st = S().serverType;
  ZylSDKHttp::HttpURL = BaseUrl(st);
  ZylSDKHttp::HttpOtherURL = OtherUrl(st);
  if (st == ServerType::CnReview) {
    ZylConfig::SetReviewCN();
  }
  if (!ZylSDKHttp::HttpURL) {
    SdkLog::Error("服务器地址为空");
  } else {
    SdkLog::Log("当前服务器：" + ZylEnum::Name(st) + ", " + *ZylSDKHttp::HttpURL);
  }
  InitServerTypeOther();
}

void ZylServer::SetServerType(ServerType st) {
  if (!ZylEnum::IsFormal(st)) {
    S().serverType = st;
    return;
  }
  const ServerType zone = ServerZone();
  if (zone != ServerType::None) {
    S().serverType = zone;
    return;
  }
  const bool china = ZylConfig::IsChinese() ||
                     ZylConfig::Language() == ZylEnum::LanguageType::Zh_Hans ||
                     ZylConfig::Channel() == ZylEnum::ChannelType::Android_Installr;
  S().serverType = china ? ServerType::FormalCn : ServerType::FormalGlobal;
  ServerZone(S().serverType);
}

ZylServer::ServerType ZylServer::ServerZone() {
  auto stored = SdkHost::Preferences().GetInt(S().serverZoneKey);
  if (!stored) {
    return ServerType::None;
  }
  // Only production zones are ever stored; anything else would pick a foreign environment.
  const auto zone = static_cast<ServerType>(*stored);
  if (!ZylEnum::IsFormal(zone)) {
    SdkLog::Error("存储的服务器区域无效：" + std::to_string(*stored));
    return ServerType::None;
  }
  return zone;
}

void ZylServer::ServerZone(ServerType st) {
  if (ZylEnum::IsFormal(st)) {
    SdkHost::Preferences().SetInt(S().serverZoneKey, static_cast<int32_t>(st));
  } else {
    SdkLog::Log("非正式服：" + ZylEnum::Name(st));
  }
}

void ZylServer::ChangeServerType(ServerType s) {
  ServerZone(s);
  InitServerType(S().serverClient);
}

void ZylServer::InitServerTypeOther() {
  if (S().serverType == ServerType::Dev) {
    ZylSDKHttp::HttpDownloadURL = ZylSDKHttp::HttpURL.value_or("");
  }
  if (S().serverType == ServerType::FormalCn) {
    // The China production zone never stays in force: every production client ends on the
    // international one, with that zone stored for later starts.
    ChangeServerType(ServerType::FormalGlobal);
  }
  const std::string trueUrl = ZylSDKHttp::HttpTrueURL().value_or("");
  const std::string name = ZylEnum::Name(S().serverType);
  SdkLog::Log("InitUrl:" + trueUrl + ", " + ZylSDKHttp::HttpDownloadURL + ", " + name);
  if (S().receiver) {
    S().receiver(ZylConfig::ModuleName(), ZylConfig::ModuleNameShort(), trueUrl,
                 ZylSDKHttp::HttpDownloadURL, name);
  }
}

ZylServer::ServerType ZylServer::GetServerClient() {
  return S().serverClient;
}
ZylServer::ServerType ZylServer::GetServerType() {
  return S().serverType;
}
void ZylServer::SetReviewServer() {
  S().serverType = ServerType::Review;
}
const std::string& ZylServer::ServerZoneKey() {
  return S().serverZoneKey;
}

}  // namespace sdk
