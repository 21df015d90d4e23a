#pragma once

#include <cstdint>

namespace ui {

// The energy gate of the beach game, as the game manager would run it: a beach costs one
// energy of the legacy user record (GlobalData's LegacyUserRecord). Nothing calls it. Main
// thread only.
class BeachStart {
 public:
  // When CheckEnergy allows, takes one energy. It does not generate the beach.
  static void StartBeachCombing(int32_t mapID);
  // True while the legacy record has energy. Otherwise (no energy, or no record at all) false,
  // and a tip offers 5 energy for free, with a close button.
  static bool CheckEnergy();
  // The energy the tip offers.
  static constexpr int32_t kEnergyGift = 5;
};

}  // namespace ui
