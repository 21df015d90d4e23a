#pragma once

namespace sdk {

// The store-rating prompt and the mark that the player has rated, which persists across runs.
// Main thread.
class ZylRate {
 public:
  static constexpr const char* kRate = "ZylRate";

  // Marks the player as having rated, then opens the store's page on every channel but IOS.
  static void AskForRate();
  // true stores the mark (integer 1), false deletes it.
  static void Rated(bool rated);
  static bool Rated();
};

}  // namespace sdk
