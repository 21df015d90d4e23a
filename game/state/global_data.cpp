/*
 * Keeps the one player record of the running game, together with the refresh times, the mission
 * model and the mailbox, and is the way to read and change them. InitFromServer lays the base by
 * replacing the record; the update methods then write the server's replies into it. Derived values
 * are not stored: each call hands the record, the current constants and, where needed, the server
 * time to game::farm. There is no locking, so callers must not use it from several threads at
 * once.
 */
#include "game/state/global_data.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "backend/api/class_config.h"
#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "backend/api/server_time.h"
#include "game/state/farm_formulas.h"
#include "platform/core/engine_log.h"

namespace game {
namespace {

struct State {
  protocol::Player userData;
  int64_t nextRefreshTime = 0;
  std::map<int32_t, int64_t> storeRefreshTime;
  MissionModel missionModel;
  std::vector<EmailInfo> emailList;
  // Stored, not derived: AddEmail can only raise it, and UpdateEmailRead works it out anew from
  // the list.
  bool isAnyEmailUnread = false;
};

State& TheState() {
  // Built at the first use, so code that runs during static initialisation can already call in.
  // The accessors below return references into this object, and writes through them change the
  // shared state directly.
  static State state;
  return state;
}

// InitFromServer creates one entry per type from these counts, so a new store or mission type must
// raise them.
constexpr int32_t kStoreTypeCount = 3;    // StoreNone, StoreCommon, StoreAll
constexpr int32_t kMissionTypeCount = 5;  // MissionNone to MissionAll

// The constants of the running scripts, held only for one call; an empty set while the
// runtime is not running.
std::shared_ptr<const backend::ClassConfig> CurrentConfig() {
  auto config = backend::Config::GetInstance();
  if (!config) {
    static const auto empty = std::make_shared<const backend::ClassConfig>();
    return empty;
  }
  return config;
}

int64_t Now() {
  return backend::ServerTime::GetServerTime();
}

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

const char* CaseName(protocol::AnyItem::AnyItemCase itemCase) {
  // There is no default case, which lets the compiler warn when AnyItem gains a new one.
  switch (itemCase) {
    case protocol::AnyItem::kGold:
      return "Gold";
    case protocol::AnyItem::kTree:
      return "Tree";
    case protocol::AnyItem::kDiamond:
      return "Diamond";
    case protocol::AnyItem::kEnergy:
      return "Energy";
    case protocol::AnyItem::kAds:
      return "Ads";
    case protocol::AnyItem::ANY_ITEM_NOT_SET:
      break;
  }
  return "None";
}

}  // namespace

protocol::Player& GlobalData::userData() {
  return TheState().userData;
}
int64_t& GlobalData::nextRefreshTime() {
  return TheState().nextRefreshTime;
}
std::map<int32_t, int64_t>& GlobalData::storeRefreshTime() {
  return TheState().storeRefreshTime;
}
MissionModel& GlobalData::missionModel() {
  return TheState().missionModel;
}

void GlobalData::initMissionData(MissionType type) {
  // The model is given a copy of the progress as it stands now, in plain maps instead of the
  // message's own; a later change of the record does not alter this copy.
  std::map<int32_t, ProgressivelyMissions> progress;
  for (const auto& [missionType, stored] : userData().missions()) {
    ProgressivelyMissions& copy = progress[missionType];
    copy.progress.insert(stored.progress().begin(), stored.progress().end());
    copy.awards_received.insert(stored.awards_received().begin(), stored.awards_received().end());
  }
  TheState().missionModel.initMissionData(type, CurrentConfig()->missions, progress);
}
std::vector<EmailInfo>& GlobalData::emailList() {
  return TheState().emailList;
}
bool& GlobalData::isAnyEmailUnread() {
  return TheState().isAnyEmailUnread;
}

void GlobalData::InitFromServer(const protocol::Player& player) {
  State& state = TheState();
  state.userData = player;
  state.nextRefreshTime = 0;
  // The maps are cleared first so that entries from an earlier session do not survive beside the
  // fresh zeros. The mailbox is not touched here.
  state.storeRefreshTime.clear();
  for (int32_t type = 0; type < kStoreTypeCount; ++type) {
    state.storeRefreshTime[type] = 0;
  }
  state.missionModel.missionRefreshTime.clear();
  state.missionModel.isMissionCompleteDic.clear();
  for (int32_t type = 0; type < kMissionTypeCount; ++type) {
    state.missionModel.missionRefreshTime[type] = 0;
    state.missionModel.isMissionCompleteDic[type] = false;
  }
}

int32_t GlobalData::EnergyNow() {
  // The temporary shared_ptr lives until the end of the statement, so the constants stay valid
  // throughout the call even if the runtime switches to another set. The wrappers below rely on
  // the same rule.
  return farm::EnergyNow(*CurrentConfig(), userData(), Now());
}
int32_t GlobalData::EnergyMax() {
  return farm::EnergyMax(*CurrentConfig(), userData());
}
int32_t GlobalData::StepCount() {
  return farm::StepCount(*CurrentConfig(), userData());
}
int32_t GlobalData::EffectLevelWithType(int32_t itemType) {
  return farm::EffectLevel(userData(), itemType);
}
// The level replaces the stored one and is not added to it; a type not yet present gets an entry.
void GlobalData::UpdateEffectLevelWithType(int32_t itemType, int32_t level) {
  (*userData().mutable_item_level())[itemType] = level;
}
int32_t GlobalData::FruitPriceWithType(int32_t fruitType, int32_t level, bool base) {
  return farm::FruitPrice(*CurrentConfig(), userData(), fruitType, level, base);
}
double GlobalData::MatureTimeWithType(int32_t fruitType, int32_t level, bool base) {
  return farm::MatureTime(*CurrentConfig(), userData(), fruitType, level, base);
}
int64_t GlobalData::MatureTimeMsWithType(int32_t fruitType, int32_t level, bool base) {
  return farm::MatureTimeMs(*CurrentConfig(), userData(), fruitType, level, base);
}
double GlobalData::FastTimeDuration(bool base) {
  return farm::FastTimeDuration(*CurrentConfig(), userData(), base);
}
int64_t GlobalData::FastTimeMsDuration(bool base) {
  return farm::FastTimeMsDuration(*CurrentConfig(), userData(), base);
}
double GlobalData::AutoPickDuration(bool base) {
  return farm::AutoPickDuration(*CurrentConfig(), userData(), base);
}
int64_t GlobalData::AutoPickMsDuration(bool base) {
  return farm::AutoPickMsDuration(*CurrentConfig(), userData(), base);
}
int64_t GlobalData::LastFastTime() {
  return userData().fast_time_at();
}
bool GlobalData::IsFastTimeNow() {
  return farm::IsFastTimeNow(*CurrentConfig(), userData(), Now());
}

// Restarts the ripening of each tree at startMs, so growth gathered before is dropped and the
// faster cycle is counted from the same moment for all.
void GlobalData::DoFastTime(int64_t startMs) {
  userData().set_fast_time_at(startMs);
  for (auto& [type, tree] : *userData().mutable_planting_trees()) {
    tree.set_last_fruit_mature_time(startMs);
  }
}

// Looks up without creating an entry. The pointer leads into the record, so changes through it are
// kept, but it must not be held across InitFromServer, which replaces the record's contents.
protocol::PlantingTree* GlobalData::PlantTreeWithType(int32_t fruitType) {
  auto& trees = *userData().mutable_planting_trees();
  auto it = trees.find(fruitType);
  return it == trees.end() ? nullptr : &it->second;
}

bool GlobalData::HasPlantTree(int32_t fruitType) {
  const auto* tree = PlantTreeWithType(fruitType);
  // An entry alone is not enough, since a tree at level 0 is not planted.
  return tree != nullptr && tree->level() > 0;
}

void GlobalData::UpdatePlantTree(const protocol::PlantingTree& tree) {
  auto* known = PlantTreeWithType(tree.type());
  if (known == nullptr) {
    (*userData().mutable_planting_trees())[tree.type()] = tree;
    return;
  }
  // A known tree is updated field by field, whereas a new one is copied whole. A field added to
  // PlantingTree has to be added here as well, or known trees will not receive it.
  known->set_level(tree.level());
  known->set_last_fruit_mature_time(tree.last_fruit_mature_time());
  known->set_can_auto_harvest(tree.can_auto_harvest());
  known->set_auto_harvest_start_at(tree.auto_harvest_start_at());
}

// Only moves the ripening start of the given tree. The number in step.taken is dropped, and no
// gold is credited.
void GlobalData::PlantTreeBeforePick(protocol::PlantingTree& tree, int32_t count) {
  auto step = farm::PlantTreeBeforePick(*CurrentConfig(), userData(), tree, count, Now());
  tree.set_last_fruit_mature_time(step.lastFruitMatureTime);
}

int32_t GlobalData::StarNow() {
  return farm::StarNow(userData());
}

bool GlobalData::IsAnyTreeAuto() {
  const auto& trees = userData().planting_trees();
  return std::any_of(trees.begin(), trees.end(),
                     [](const auto& entry) { return entry.second.can_auto_harvest(); });
}

int32_t GlobalData::TreeCount(int32_t fruitType) {
  const auto& trees = userData().mutable_warehouse()->trees();
  auto it = trees.find(fruitType);
  return it == trees.end() ? 0 : it->second.num();
}

// Replaces the stored entry, so num is the new total and not a difference.
void GlobalData::UpdateTreeCount(const protocol::Tree& tree) {
  (*userData().mutable_warehouse()->mutable_trees())[tree.type()] = tree;
}

void GlobalData::UpdateTreeCount(int32_t fruitType, int32_t count) {
  // Starts from an empty message, so fields other than type and num return to their defaults.
  protocol::Tree tree;
  tree.set_type(fruitType);
  tree.set_num(count);
  UpdateTreeCount(tree);
}

protocol::ActivityTimes& GlobalData::ActivityTimesWithType(int32_t activityType) {
  // Indexing creates an entry with default values for an unknown type, so even a mere read can add
  // one to the record.
  return (*userData().mutable_activities_times())[activityType];
}

void GlobalData::UpdateStoreData(int32_t storeType, const protocol::GetStoreDataResp& resp) {
  auto& store = (*userData().mutable_stores())[storeType];
  // The reply's list takes the place of the old one; without the clearing, each reply would append
  // its goods again. Its order matters, because BuyProductSuccess finds goods by position.
  store.mutable_items()->Clear();
  for (const auto& goods : resp.goods()) {
    *store.add_items() = goods;
  }
  store.set_refresh_times(resp.refreshed_times());
}

void GlobalData::BuyProductSuccess(int32_t storeType, int32_t goodsId, int32_t count) {
  auto& stores = *userData().mutable_stores();
  auto store = stores.find(storeType);
  if (store == stores.end() || goodsId < 1 || goodsId > store->second.items_size()) {
    platform::EngineLog::Error("购买的商品不在商店中：" + std::to_string(goodsId));
    return;
  }
  // goodsId is the position in the store's list counted from 1, so goods 1 is item 0. The check
  // above refuses 0 and anything beyond the size.
  auto* goods = store->second.mutable_items(goodsId - 1);
  // The sum is formed in 64 bits, so it stops at the 32-bit limit instead of overflowing.
  goods->set_bought_times(Clamp32(int64_t{goods->bought_times()} + count));
}

void GlobalData::UpdateRefreshSync(const protocol::GetRefreshAtAndSyncDataResp& resp,
                                   RefreshSyncType type) {
  nextRefreshTime() = resp.next_refresh_time();
  // The counters are written when they were asked for or when the refresh has taken place. A reply
  // without fast_time then means zero uses, not unchanged ones.
  if (type == RefreshSyncType::RefreshSyncFastTime || resp.refreshed()) {
    userData().set_fast_time_times(resp.has_fast_time() ? resp.fast_time().used_times() : 0);
    userData().set_fast_time_times_free(resp.has_fast_time() ? resp.fast_time().used_times_free()
                                                             : 0);
  }
  // Here resp.activities() is required in either case, so a refresh alone does not reset the
  // activities.
  if ((type == RefreshSyncType::RefreshSyncActivity || resp.refreshed()) && resp.activities()) {
    auto config = CurrentConfig();
    // The same bounds as in farm::IsPlotType: a start of 100 and a maximum of 105 reset 101 to
    // 105. The 64-bit counter lets the loop end even when the maximum is the largest 32-bit value.
    int64_t first = int64_t{backend::TruncToInt32(config->fruitTypeSpecialStart)} + 1;
    int64_t last = backend::TruncToInt32(config->fruitTypeSpecialMax);
    for (int64_t activity = first; activity <= last; ++activity) {
      auto& times = ActivityTimesWithType(static_cast<int32_t>(activity));
      times.set_free(0);
      times.set_ads(0);
      times.set_diamond(0);
    }
  }
}

void GlobalData::UpdateAnyItems(
    const google::protobuf::RepeatedPtrField<protocol::AnyItem>& items) {
  // Items are applied in order and each sets a value, so of two gold items the later one stands.
  for (const auto& item : items) {
    UpdateAnyItem(item);
  }
}

void GlobalData::UpdateAnyItem(const protocol::AnyItem& item) {
  switch (item.any_item_case()) {
    case protocol::AnyItem::kGold:
      UpdateGold(item.gold().gold());
      return;
    case protocol::AnyItem::kTree:
      // Without this check an empty tree would be stored under type 0.
      if (!item.tree().has_tree()) {
        platform::EngineLog::Error("树苗物品缺少数据");
        return;
      }
      UpdateTreeCount(item.tree().tree());
      return;
    case protocol::AnyItem::kDiamond:
      UpdateDiamond(item.diamond().diamond());
      return;
    case protocol::AnyItem::kEnergy:
      // EnergyNow adds buy_energy to what has been regained since energy_ts, so the two must
      // change together.
      userData().set_buy_energy(Clamp32(item.energy().energy()));
      userData().set_energy_ts(item.energy().energy_ts());
      return;
    case protocol::AnyItem::kAds:
      return;
    case protocol::AnyItem::ANY_ITEM_NOT_SET:
      // An item without content ends up at the error log below, as does a case value this switch
      // does not know.
      break;
  }
  platform::EngineLog::Error(std::string("未处理的AnyItem:") + CaseName(item.any_item_case()));
}

void GlobalData::UpdateGold(int64_t gold) {
  userData().set_gold(gold);
}
void GlobalData::UpdateDiamond(int64_t diamond) {
  userData().set_diamond(diamond);
}
void GlobalData::UpdateClientSetting(const std::string& key, int32_t value) {
  (*userData().mutable_client_setting())[key] = value;
}

void GlobalData::AddEmail(const protocol::Email& email) {
  std::vector<EmailInfo>& list = emailList();
  // A mail pushed again is ignored by its id, which keeps the read and drawn state of the one
  // already listed.
  if (std::any_of(list.begin(), list.end(),
                  [&email](const EmailInfo& mail) { return mail.id == email.id(); })) {
    return;
  }
  list.emplace_back(email);
  // Taken before the sort, because afterwards back() may be a different mail.
  const bool unread = !list.back().read;
  // The whole list is sorted again, which also moves mails whose read or drawn flag has changed
  // since the last push.
  std::stable_sort(list.begin(), list.end(), [](const EmailInfo& a, const EmailInfo& b) {
    return EmailInfo::Compare(a, b) < 0;
  });
  if (unread) {
    isAnyEmailUnread() = true;
  }
}

// Has to be called after a mail's read flag is changed, since the flag is a plain field and
// nothing else lowers the unread mark.
void GlobalData::UpdateEmailRead() {
  const std::vector<EmailInfo>& list = emailList();
  isAnyEmailUnread() =
      std::any_of(list.begin(), list.end(), [](const EmailInfo& mail) { return !mail.read; });
}

bool GlobalData::IsGuideProgressFinish(const std::string& stepName) {
  // The presence of the key decides, not its value. Step names share the map with the client
  // settings, so the two must not use the same key.
  return userData().client_setting().contains(stepName);
}

void GlobalData::SetGuideProgressFinish(const std::string& stepName) {
  UpdateClientSetting(stepName, 1);
}

bool GlobalData::ShouldAskForRate() {
  if (userData().voted()) {
    return false;
  }
  const int32_t stars = StarNow();
  // Only these exact sums ask: a player who goes from 7 stars straight to 9 is not asked until 16.
  return stars == 8 || stars == 16;
}

}  // namespace game
