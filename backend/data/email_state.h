#pragma once

#include <cstdint>
#include <string>

namespace backend {

// Per-mail flags of this device in the preference store, under
// "logic.data.EmailState.<mail id>.<flag>"; 1 means set, a missing key reads as 0. Main thread.
class EmailState {
 public:
  static constexpr const char* kEmail = "logic.data.EmailState";
  static constexpr const char* kRead = "read";
  static constexpr const char* kDrawn = "drawn";
  static constexpr const char* kDeleted = "deleted";

  static void SetEmailState(int64_t id, const std::string& key, int32_t value);
  static int32_t GetEmailState(int64_t id, const std::string& key);

  static void MarkEmailRead(int64_t id) { SetEmailState(id, kRead, 1); }
  static void MarkEmailDrawn(int64_t id) { SetEmailState(id, kDrawn, 1); }
  static void MarkEmailDeleted(int64_t id) { SetEmailState(id, kDeleted, 1); }
  static bool IsEmailRead(int64_t id) { return GetEmailState(id, kRead) == 1; }
  static bool IsEmailDrawn(int64_t id) { return GetEmailState(id, kDrawn) == 1; }
  static bool IsEmailDeleted(int64_t id) { return GetEmailState(id, kDeleted) == 1; }

  static std::string Key(int64_t id, const std::string& key);
};

}  // namespace backend
