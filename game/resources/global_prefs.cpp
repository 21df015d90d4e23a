/*
 * Translates between the game's settings and the integers and strings of the shared preference
 * store. The named switches go through OnWhileZero and StoreOnAsZero, which hold the inverted
 * format in one place; flags, presence marks and texts access the store by the key given. Nothing
 * is cached here.
 */
#include "game/resources/global_prefs.h"

#include "platform/core/preferences.h"

namespace game {
namespace {

platform::Preferences& Store() {
  return platform::Preferences::Shared();
}

// A switch stored as 0 for on and 1 for off.
bool OnWhileZero(std::string_view key) {
  return Store().GetInt(key, 0) == 0;
}

void StoreOnAsZero(std::string_view key, bool on) {
  Store().SetInt(key, on ? 0 : 1);
}

}  // namespace

bool GlobalPrefs::VolumeSound() {
  return OnWhileZero(kVolumeSound);
}
void GlobalPrefs::VolumeSound(bool on) {
  StoreOnAsZero(kVolumeSound, on);
}
bool GlobalPrefs::VolumeBGM() {
  return OnWhileZero(kVolumeBGM);
}
void GlobalPrefs::VolumeBGM(bool on) {
  StoreOnAsZero(kVolumeBGM, on);
}
bool GlobalPrefs::Vibrate() {
  return OnWhileZero(kVibrate);
}
void GlobalPrefs::Vibrate(bool on) {
  StoreOnAsZero(kVibrate, on);
}
bool GlobalPrefs::Effect() {
  return OnWhileZero(kEffect);
}
void GlobalPrefs::Effect(bool on) {
  StoreOnAsZero(kEffect, on);
}
bool GlobalPrefs::WifiAD() {
  return OnWhileZero(kWifiAD);
}
void GlobalPrefs::WifiAD(bool on) {
  StoreOnAsZero(kWifiAD, on);
}

// Differs from IsFlagSet for values other than 0 and 1: a stored 2 is set but is not one.
bool GlobalPrefs::IsFlagOne(std::string_view key) {
  return Store().GetInt(key, 0) == 1;
}
bool GlobalPrefs::IsFlagSet(std::string_view key) {
  return Store().GetInt(key, 0) != 0;
}
void GlobalPrefs::SetFlag(std::string_view key, int32_t value) {
  Store().SetInt(key, value);
}

bool GlobalPrefs::IsPresent(std::string_view key) {
  return Store().HasKey(key);
}
// IsPresent looks only at whether the key exists, so clearing must delete it; a stored 0 would
// still count as present.
void GlobalPrefs::SetPresent(std::string_view key, bool present) {
  if (present) {
    Store().SetInt(key, 1);
  } else {
    Store().DeleteKey(key);
  }
}

std::string GlobalPrefs::Text(std::string_view key) {
  return Store().GetString(key);
}
void GlobalPrefs::SetText(std::string_view key, std::string_view value) {
  Store().SetString(key, value);
}

// Index 3 reads the key "kSkinHas3", and only a stored 1 counts as owned.
bool GlobalPrefs::SkinHas(int32_t index) {
  return IsFlagOne(std::string(kSkinHas) + std::to_string(index));
}
void GlobalPrefs::SetSkinHas(int32_t index, bool has) {
  SetFlag(std::string(kSkinHas) + std::to_string(index), has ? 1 : 0);
}

// The id follows without a separator: "kRoom" with account 42 gives "kRoom42".
std::string GlobalPrefs::AccountKey(std::string_view key, uint32_t accountId) {
  return std::string(key) + std::to_string(accountId);
}

// Only reads: the answer stays true until a caller stores today's date or the day index reaches 7.
// The date must have the same format as the stored one, since the texts are compared as they are.
bool GlobalPrefs::IsNewDay(std::string_view todayShortDate) {
  return Text(kDate) != todayShortDate && Store().GetInt(kDay7Index, 0) < 7;
}

}  // namespace game
