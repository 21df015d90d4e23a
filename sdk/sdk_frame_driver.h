#pragma once

#include "platform/core/application.h"

namespace sdk {

// Steps the SDK's per-frame work (the HTTP client's exchanges and delays) from the engine's
// frame loop. Add one as a persistent behaviour at start-up.
class SdkFrameDriver : public platform::Behaviour {
 public:
  void Update(const platform::FrameTime& time) override;
};

}  // namespace sdk
