#include "backend/luasup/vesk.h"

#include "platform/core/engine_log.h"

namespace backend {

void* Vesk::RawVesk() {
  static void* const host = [] {
    void* made = NewVesk();
    platform::EngineLog::Log("Vesk::version: " + std::to_string(GetVersion(made)));
    return made;
  }();
  return host;
}

}  // namespace backend
