#include "sdk/sdk_frame_driver.h"

#include "sdk/zyl_sdk_http.h"

namespace sdk {

// Unscaled: a slowed or fast game clock must not stretch network waits.
void SdkFrameDriver::Update(const platform::FrameTime& time) {
  ZylSDKHttp::Step(time.unscaledDeltaTime);
}

}  // namespace sdk
