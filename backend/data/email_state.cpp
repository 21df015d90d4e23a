#include "backend/data/email_state.h"

#include "platform/core/preferences.h"

namespace backend {

std::string EmailState::Key(int64_t id, const std::string& key) {
  return std::string(kEmail) + "." + std::to_string(id) + "." + key;
}

void EmailState::SetEmailState(int64_t id, const std::string& key, int32_t value) {
  platform::Preferences::Shared().SetInt(Key(id, key), value);
}

int32_t EmailState::GetEmailState(int64_t id, const std::string& key) {
  return platform::Preferences::Shared().GetInt(Key(id, key));
}

}  // namespace backend
