#include "ui/beach/beach_start.h"

#include "game/state/global_data.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_tips.h"

namespace ui {

// The home screen redraws its energy text from the player state every frame, so a change of
// the legacy record has nothing more to refresh.

void BeachStart::StartBeachCombing(int32_t /*mapID*/) {
  if (CheckEnergy()) {
    game::GlobalData::AddEnergy(-1);
  }
}

bool BeachStart::CheckEnergy() {
  const auto& user = game::GlobalData::user();
  // Without a legacy record there is no energy to spend (nothing makes one in this game).
  if (user.has_value() && user->Energy > 0) {
    return true;
  }
  TipUI* tip = GlobalTips::addTip(
      sdk::ZylString::Translate("Tip"), sdk::ZylTranslate::Translate("kEnergyTip", kEnergyGift),
      sdk::ZylString::Translate("kEnergyAdd"), [] { game::GlobalData::AddEnergy(kEnergyGift); },
      true);
  if (tip != nullptr) {
    tip->Close(nullptr);
  }
  return false;
}

}  // namespace ui
