#pragma once

#include <map>
#include <string>

namespace sdk {

// Install-attribution events: accepted and dropped, as no attribution service is wired in.
class ZylAttribution {
 public:
  // The event of a completed registration or binding, with its two text pairs.
  static constexpr const char* kCompleteRegistration = "complete_registration";
  static constexpr const char* kRegistrationMethod = "registration_method";
  static constexpr const char* kRegistrationSource = "registration_source";

  static void sendEvent(const std::string& eventName,
                        const std::map<std::string, std::string>& eventValues);
  static void setUserID(const std::string& id);
};

}  // namespace sdk
