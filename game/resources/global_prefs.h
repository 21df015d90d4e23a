#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The game's local preference keys, each constant holding the text of its own name, with typed
// accessors over the engine's preference store. The start-up and the settings panel use the two
// sound switches; the other accessors keep the stored formats of the keys. Any thread (the store
// locks itself); the values are read afresh on every call.
class GlobalPrefs {
 public:
  static constexpr const char* kControlFlip = "kControlFlip";
  static constexpr const char* kLengthMax = "kLengthMax";
  static constexpr const char* kSkinIndex = "kSkinIndex";
  static constexpr const char* kSkinHas = "kSkinHas";
  static constexpr const char* kName = "kName";
  static constexpr const char* kDate = "kDate";
  static constexpr const char* kDay7Index = "kDay7Index";
  static constexpr const char* kShareURL = "kShareURL";
  static constexpr const char* kShareShortURL = "kShareShortURL";
  static constexpr const char* kVolumeSound = "kVolumeSound";
  static constexpr const char* kVolumeBGM = "kVolumeBGM";
  static constexpr const char* kCloseChat = "kCloseChat";
  static constexpr const char* kCloseBattleReward = "kCloseBattleReward";
  static constexpr const char* kCloseBroadcast = "kCloseBroadcast";
  static constexpr const char* kTree = "kTree";
  static constexpr const char* kTreeItem = "kTreeItem";
  static constexpr const char* kGemOrder = "kGemOrder";
  static constexpr const char* kIsForSale = "kIsForSale";
  static constexpr const char* kGuidePurify = "kGuidePurify";
  static constexpr const char* kOldPlayer = "kOldPlayer";
  static constexpr const char* kCheat = "kCheat";
  static constexpr const char* kDifficulty = "kDifficulty";
  static constexpr const char* kEffect = "kEffect";
  static constexpr const char* kLanguage = "kLanguage";
  static constexpr const char* kVibrate = "kVibrate";
  static constexpr const char* kShowDps = "kShowDps";
  static constexpr const char* kAutoUpgrade = "kAutoUpgrade";
  static constexpr const char* kLight = "kLight";
  static constexpr const char* kAutoSellChest = "kAutoSellChest";
  static constexpr const char* kAutoSellMiner = "kAutoSellMiner";
  static constexpr const char* kWifiAD = "kWifiAD";
  static constexpr const char* kNumberFormat = "kNumberFormat";
  static constexpr const char* kShareAndroid = "kShareAndroid";
  static constexpr const char* kRateIOS = "kRateIOS";
  static constexpr const char* kCorePeice = "kCorePeice";
  static constexpr const char* kVersionSkill = "kVersionSkill";
  static constexpr const char* kVersionSkillNew = "kVersionSkillNew";
  static constexpr const char* kCloudToken = "kCloudToken";
  static constexpr const char* kShopGift = "kShopGift";
  static constexpr const char* kOldData = "kOldData";
  static constexpr const char* kNewWeapon = "kNewWeapon";
  static constexpr const char* kNewTrinket = "kNewTrinket";
  static constexpr const char* kNewCore = "kNewCore";
  static constexpr const char* kRoom = "kRoom";
  static constexpr const char* kAutoBattle = "kAutoBattle";
  static constexpr const char* kGameServerHostPort = "kGameServerHostPort";

  // The sound switches: on while the stored integer is 0, so a key never written means on;
  // storing writes 0 for on and 1 for off.
  static bool VolumeSound();
  static void VolumeSound(bool on);
  static bool VolumeBGM();
  static void VolumeBGM(bool on);

  // Switches stored as 1 for off ("kVibrate", "kEffect", "kWifiAD").
  static bool Vibrate();
  static void Vibrate(bool on);
  static bool Effect();
  static void Effect(bool on);
  static bool WifiAD();
  static void WifiAD(bool on);
  // Integer flags: set when the stored value is 1, or when it is not 0.
  static bool IsFlagOne(std::string_view key);
  static bool IsFlagSet(std::string_view key);
  static void SetFlag(std::string_view key, int32_t value);
  // Presence flags ("kCloseChat", "kCloseBattleReward", "kCloseBroadcast", "kShopGift",
  // "kOldData"): stored as 1 when set, deleted when cleared.
  static bool IsPresent(std::string_view key);
  static void SetPresent(std::string_view key, bool present);
  // Text values ("kName", "kDate", "kShareURL", "kShareShortURL", "kCloudToken",
  // "kGameServerHostPort").
  static std::string Text(std::string_view key);
  static void SetText(std::string_view key, std::string_view value);
  // Numbered keys: "kSkinHas" + index.
  static bool SkinHas(int32_t index);
  static void SetSkinHas(int32_t index, bool has);
  // Keys per account ("kNewWeapon", "kNewTrinket", "kRoom" followed by the account id).
  static std::string AccountKey(std::string_view key, uint32_t accountId);
  // The daily check: today's short date (given) differs from "kDate" and "kDay7Index" is below 7.
  static bool IsNewDay(std::string_view todayShortDate);
};

}  // namespace game
