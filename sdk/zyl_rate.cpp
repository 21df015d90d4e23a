#include "sdk/zyl_rate.h"

#include "sdk/host/sdk_host.h"
#include "sdk/zyl_config.h"

namespace sdk {

void ZylRate::AskForRate() {
  Rated(true);
  if (ZylConfig::Channel() != ZylEnum::ChannelType::IOS) {
    SdkHost::Bridge().OpenURL(ZylConfig::RateURL());
  }
}

void ZylRate::Rated(bool rated) {
  if (rated) {
    SdkHost::Preferences().SetInt(kRate, 1);
  } else {
    SdkHost::Preferences().DeleteKey(kRate);
  }
}

bool ZylRate::Rated() {
  return SdkHost::Preferences().HasKey(kRate);
}

}  // namespace sdk
