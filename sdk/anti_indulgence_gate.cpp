#include "sdk/anti_indulgence_gate.h"

#include <memory>

#include "sdk/anti_indulgence_api.h"
#include "sdk/ui/zyl_sdk_anti_indulgence.h"
#include "sdk/ui/zyl_sdk_identify.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/zyl_sdk.h"

namespace sdk {

void AntiIndulgenceGate::Install() {
  // Making the kit also makes its filter the receiver of the translation loader's words.
  AntiIndulgence::Api::Words();
  if (ZylRealNameGate::Current() == nullptr) {
    ZylRealNameGate::Set(std::make_shared<AntiIndulgenceGate>());
  }
}

void AntiIndulgenceGate::Init() {
  AntiIndulgence::Api::Init();
}

bool AntiIndulgenceGate::IsChild(const std::string& idNumber) {
  return AntiIndulgence::Api::IsChild(idNumber);
}

bool AntiIndulgenceGate::CanPlay(const std::string& idNumber) {
  return AntiIndulgence::Api::CanPlay(idNumber);
}

void AntiIndulgenceGate::GetRealNameAuthInfo(uint32_t playerId, RecordCallback callback) {
  AntiIndulgence::Api::GetRealNameAuthInfo(
      playerId, [callback = std::move(callback)](const std::string& id, const std::string& name,
                                                 ZylSDKHttp::ErrorCode code) {
        callback(id, name, static_cast<int32_t>(code));
      });
}

void AntiIndulgenceGate::BuildIdentifyUI(std::function<void(bool)> done) {
  if (ZylSDKMono* mono = ZylSDK::sdk()) {
    mono->identifyUI->BuildIdentifyUI(std::move(done));
  }
}

void AntiIndulgenceGate::BuildAntiIndulgenceUI(std::function<void()> back) {
  if (ZylSDKMono* mono = ZylSDK::sdk()) {
    mono->antiIndulgenceUI->BuildAntiIndulgenceUI(std::move(back));
  }
}

void AntiIndulgenceGate::BuildAntiIndulgenceInfoUI(std::function<void(bool)> done) {
  if (ZylSDKMono* mono = ZylSDK::sdk()) {
    mono->antiIndulgenceUI->BuildAntiIndulgenceUI(std::move(done));
  }
}

}  // namespace sdk
