#pragma once

#include <string>

namespace sdk {

// Local notifications: accepted and dropped, as this system delivers none.
class ZylNotification {
 public:
  static void AskForNotifications() {}
  static void NotificationMessage(const std::string& /*message*/, int /*min*/,
                                  bool /*isRepeatDay*/) {}
  static void CleanNotification() {}
};

}  // namespace sdk
