#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/mission/mission_model.h"
#include "game/state/email_info.h"
#include "game/state/legacy_user_record.h"
#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "protocol/system.pb.h"

namespace game {

// How a refresh block of the sync data is applied: with a fast-time answer, a puzzle start or
// the periodic refresh itself.
enum class RefreshSyncType { RefreshSyncFastTime = 0, RefreshSyncActivity = 1, RefreshSyncAll = 2 };

// The game's in-memory player state: the working copy of the player record, received at login
// and patched from every successful reply, with the client-side refresh times, and every farm
// value derived from it and the game constants (farm_formulas.h) at the current server time.
// Main thread only. Views may keep the PlantingTree object of a plot: replies update it in place
// until the next login replaces the record. Nothing here keeps the configuration between calls.
// The legacy record and its files (LegacyUserRecord) are part of it too.
class GlobalData : public LegacyUserRecord {
 public:
  static protocol::Player& userData();
  // Seconds; 0 after login, -1 while the refresh request is out.
  static int64_t& nextRefreshTime();
  // StoreType to seconds, with the same 0 and -1.
  static std::map<int32_t, int64_t>& storeRefreshTime();
  // The mission rows with their reset times and completion flags.
  static MissionModel& missionModel();

  // The mailbox in EmailInfo::Compare order; it lives for the process, across logins.
  static std::vector<EmailInfo>& emailList();
  static bool& isAnyEmailUnread();

  // Replaces the working copy and resets the refresh times and the missions' reset times and
  // completion flags; the rows stay until the next fetch of their type, the mailbox as it is.
  static void InitFromServer(const protocol::Player& player);

  static int32_t EnergyNow();
  static int32_t EnergyMax();
  static int32_t StepCount();
  static int32_t EffectLevelWithType(int32_t itemType);
  static void UpdateEffectLevelWithType(int32_t itemType, int32_t level);
  static int32_t FruitPriceWithType(int32_t fruitType, int32_t level, bool base);
  static double MatureTimeWithType(int32_t fruitType, int32_t level, bool base);
  static int64_t MatureTimeMsWithType(int32_t fruitType, int32_t level, bool base);
  static double FastTimeDuration(bool base);
  static int64_t FastTimeMsDuration(bool base);
  static double AutoPickDuration(bool base);
  static int64_t AutoPickMsDuration(bool base);
  static int64_t LastFastTime();
  static bool IsFastTimeNow();
  // Fast time starts at startMs and every planted tree ripens afresh from it.
  static void DoFastTime(int64_t startMs);

  // The plot's record, or null; it stays the same object while replies update it.
  static protocol::PlantingTree* PlantTreeWithType(int32_t fruitType);
  static bool HasPlantTree(int32_t fruitType);
  // A new plot is added as given; a known one takes the tree's fields in place.
  static void UpdatePlantTree(const protocol::PlantingTree& tree);
  // Advances the tree for a harvest of `count` fruits (0: all ripe) before it is asked for.
  static void PlantTreeBeforePick(protocol::PlantingTree& tree, int32_t count);
  static int32_t StarNow();
  static bool IsAnyTreeAuto();

  // Saplings in stock; creates the warehouse when the record has none.
  static int32_t TreeCount(int32_t fruitType);
  static void UpdateTreeCount(const protocol::Tree& tree);
  static void UpdateTreeCount(int32_t fruitType, int32_t count);

  // The activity's use counters, created empty when absent.
  static protocol::ActivityTimes& ActivityTimesWithType(int32_t activityType);
  static void UpdateStoreData(int32_t storeType, const protocol::GetStoreDataResp& resp);
  // The offer at position goodsId (from 1) of the shop, looked up again when the purchase
  // answers, since a store refresh may have replaced the list meanwhile.
  static void BuyProductSuccess(int32_t storeType, int32_t goodsId, int32_t count);
  static void UpdateRefreshSync(const protocol::GetRefreshAtAndSyncDataResp& resp,
                                RefreshSyncType type);

  // Each entry assigns its holding's new value, in list order.
  static void UpdateAnyItems(const google::protobuf::RepeatedPtrField<protocol::AnyItem>& items);
  static void UpdateAnyItem(const protocol::AnyItem& item);
  static void UpdateGold(int64_t gold);
  static void UpdateDiamond(int64_t diamond);
  static void UpdateClientSetting(const std::string& key, int32_t value);

  // Rebuilds the mission rows of a type (MissionAll: every type) from the running scripts'
  // configuration and the record's stored progress; raises no event.
  static void initMissionData(MissionType type);

  // A pushed mail joins the mailbox unless its id is there already; the list is sorted again
  // and an unread mail raises isAnyEmailUnread.
  static void AddEmail(const protocol::Email& email);
  // isAnyEmailUnread = some mail of the mailbox is unread.
  static void UpdateEmailRead();

  // A tutorial step is completed when its name is a key of the client settings, whatever the
  // value; setting it completes it locally (the server learns it by its own request).
  static bool IsGuideProgressFinish(const std::string& stepName);
  static void SetGuideProgressFinish(const std::string& stepName);

  // Whether the rating prompt is due: the reward was never claimed and the star total is
  // exactly 8 or 16 (asked after a planting and after a tree upgrade).
  static bool ShouldAskForRate();
};

}  // namespace game
