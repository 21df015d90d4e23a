#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backend/api/error.h"
#include "game/state/global_data.h"
#include "protocol/gs.pb.h"

namespace game {

class EmailInfo;

// One operation per player action: each builds its request, shows the busy overlay under a
// fixed label for the actions the player started, sends it through Gs (offline-first, one at a
// time), and on the reply hides that label, logs, folds the reply into GlobalData and calls back
// with (success, response): success is a result code of 0, the response is always given (empty
// on failure). Failures are logged; those of player-started actions and of the three refreshes
// also show the toast with the translation of "Error" + code. A failed operation leaves the
// player state as it was. Callbacks are optional unless noted; one that touches views should
// be wrapped in ui::WhileAlive, since the reply may come after its panel is gone.
// Main thread only.
class GlobalRequest {
 public:
  template <class Resp>
  using Callback = std::function<void(bool success, const Resp& response)>;
  using MailCallback = std::function<void(bool success)>;
  // One chain of a sowing board: the cells (column from the left, row from the bottom) in the
  // order drawn.
  using Chain = std::vector<std::pair<int32_t, int32_t>>;

  // Background operations (no overlay).
  static void RequestPickFruit(int32_t fruitType, int32_t count,
                               Callback<protocol::HarvestFruitsResp> callBack = {});
  static void RequestOffline(Callback<protocol::GetOfflineIncomeResp> callBack = {});
  static void RequestRefreshTime(Callback<protocol::GetRefreshAtAndSyncDataResp> callBack = {});
  static void RequestStoreRefreshTime(int32_t storeType,
                                      Callback<protocol::GetStoreDataResp> callBack = {});
  static void RequestMissionsList(int32_t missionType,
                                  Callback<protocol::GetMissionProgressResp> callBack = {});

  // Player-started operations.
  static void RequestFastTime(bool useAds, bool isGuide,
                              Callback<protocol::FastTimeResp> callBack = {});
  static void RequestPlantTree(int32_t fruitType, Callback<protocol::PlantTreeResp> callBack = {});
  static void RequestUpgradePlantTree(int32_t fruitType,
                                      Callback<protocol::UpgradePlantingTreeResp> callBack = {});
  static void RequestUpgradeEffect(int32_t itemType,
                                   Callback<protocol::UpgradeItemResp> callBack = {});
  static void RequestGuideFruitRipe(Callback<protocol::FastMatureResp> callBack = {});
  static void RequestUnlockAutoPick(int32_t fruitType,
                                    Callback<protocol::BuyAutoHarvestResp> callBack = {});
  // fruitType 0 switches automatic harvest on for every tree that has it.
  static void RequestDoAutoPick(int32_t fruitType,
                                Callback<protocol::EnableAutoHarvestResp> callBack = {});
  static void RequestSetSetting(const std::string& key, int32_t value,
                                Callback<protocol::SetClientSettingResp> callBack = {});
  // goodsId is the offer's position in the store from 1; the fold finds the offer again by it,
  // since a store refresh may have replaced the list that `goods` came from.
  static void RequestBuyItem(int32_t storeType, int32_t count, int32_t goodsId,
                             const protocol::StoreItem& goods,
                             Callback<protocol::BuyFromStoreResp> callBack = {});
  static void RequestMissionReward(int32_t key, int32_t missionType,
                                   Callback<protocol::GetMissionRewardResp> callBack = {});
  static void RequestRateReward(Callback<protocol::GetVoteRewardResp> callBack = {});
  // mapId 0 with an activity type for an activity puzzle; currency 0 free, 2 diamonds, 3 the
  // reward button.
  static void RequestStartPuzzle(int32_t mapId, int32_t activityType, int32_t currency,
                                 Callback<protocol::StartSowResp> callBack = {});
  static void RequestAddPuzzleStep(bool useAds, Callback<protocol::AddStepResp> callBack = {});
  static void RequestFinishPuzzle(const std::vector<Chain>& chains,
                                  Callback<protocol::FinishSowResp> callBack = {});
  // The tutorial step's completion: the setting named after the step, value 1.
  static void RequestGuideFinish(const std::string& stepName,
                                 Callback<protocol::SetClientSettingResp> callBack = {});

  // Mail: the callbacks are required. A mail without attachments, or already drawn, is left
  // alone without any callback; closeAction is accepted and not used.
  static void RequestGetEmailAttach(const EmailInfo& mail,
                                    Callback<protocol::GetObjectResp> callBack,
                                    std::function<void()> closeAction = {});
  static void RequestDeleteEmail(const EmailInfo& mail, MailCallback callBack);
  // Every mail that is read and has nothing left to claim; without any, no callback.
  static void RequestDeleteAllEmail(MailCallback callBack);
  static void RequestMarkEmailRead(const EmailInfo& mail, MailCallback callBack);

  // Operations kept for tests of the road.
  static void RequestTest(Callback<protocol::EchoResp> callBack = {});
  static void RequestAddTreeTest(int32_t fruitType, int32_t count,
                                 Callback<protocol::AddTreeResp> callBack = {});

  // The result of a reply that carries a refresh block: the back end's error, or the block's
  // business error (code above 0) once the block has been applied with the given kind.
  static backend::Error GetError(const backend::Error& error,
                                 const protocol::GetRefreshAtAndSyncDataResp* refreshSync,
                                 RefreshSyncType refreshKind);
};

}  // namespace game
