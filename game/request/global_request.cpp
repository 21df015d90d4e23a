/*
 * Turns game operations into protocol requests and folds their replies into GlobalData, the player
 * state they share. An operation usually fills a request and hands it to Send together with a Row
 * of texts and a fold; Send shows the overlay, passes the request to a Gs function, and on the
 * reply hides the overlay, logs, runs the fold, reports an error and only then calls back. The
 * mail operations run a similar sequence themselves, because they also keep backend::EmailState in
 * step with GlobalData::emailList. Replies are handled in lambdas, which hold copies of ids and
 * keys rather than references to the caller's arguments.
 */
#include "game/request/global_request.h"

#include <algorithm>
#include <memory>

#include "backend/data/email_state.h"
#include "game/state/email_info.h"
#include "platform/core/engine_log.h"
#include "protocol/senders/gs.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_tips.h"

namespace game {
namespace {

using backend::Error;
using protocol::Gs;
using ui::GlobalLoading;

// How one operation of the catalogue reports itself.
struct Row {
  const char* overlay = nullptr;   // busy-overlay label; none for background operations
  const char* replyLog = nullptr;  // written before the reply's text form; none: no reply log
  const char* failure = nullptr;   // written before the error's message
  bool tip = true;                 // a failure also shows the toast "Error" + code
};

void Log(const std::string& text) {
  platform::EngineLog::Log(text);
}

// Reports a result whose code is not 0. row.failure must be set even for background operations,
// since a std::string cannot be built from a null pointer.
void Fail(const Row& row, const Error& error) {
  platform::EngineLog::Error(std::string(row.failure) + error.Msg);
  if (row.tip) {
    // The translation key is built from the number: code 12 looks up "Error12".
    ui::GlobalTips::addTipLite(sdk::ZylString::Translate("Error" + std::to_string(error.Code)));
  }
}

// What a reply does once it has been logged: computes the operation's result from the back
// end's and, on success, folds the response into the player state.
template <class Resp>
using Fold = std::function<Error(const Resp&, const Error&)>;

// The usual fold: the back end's result, and the given changes when it is a success.
template <class Resp>
Fold<Resp> OnSuccess(std::function<void(const Resp&)> apply) {
  // The fold owns apply, because it runs when the reply arrives, after the operation that built it
  // has returned. An empty apply is allowed and changes nothing. The error is handed back
  // unchanged, so an operation using this fold succeeds exactly when the back end reports code 0.
  return [apply = std::move(apply)](const Resp& resp, const Error& error) {
    if (error.Code == 0 && apply) {
      apply(resp);
    }
    return error;
  };
}

// The common path of the operations that need no special reply handling. Req and Resp are tied
// together by the type of the Gs function, so a fold or callback for another response does not
// compile. The fold must not be empty, as it is called without a check; the callback may be. Row
// is copied into the reply handler, but its texts are bare pointers, so they have to be string
// literals or otherwise outlive the request.
template <class Req, class Resp>
void Send(void (*sender)(Req, Gs::Callback<Resp>), Req req, Row row, Fold<Resp> fold,
          GlobalRequest::Callback<Resp> callBack) {
  if (row.overlay != nullptr) {
    GlobalLoading::Loading(GlobalLoading::LoadingType::WaitThenAnimate, row.overlay,
                           GlobalLoading::LoadingDetailType::LoadingDetailNormal, false);
  }
  sender(std::move(req), [row, fold = std::move(fold),
                          callBack = std::move(callBack)](backend::CommonResp<Resp> reply) {
    // The same label that opened the overlay closes it, and this happens before the fold and the
    // callback, so a callback that starts another operation does not have its new overlay hidden
    // by this one.
    if (row.overlay != nullptr) {
      GlobalLoading::LoadingHide(row.overlay);
    }
    // A reply without a response is replaced by protobuf's shared empty instance, so the log, the
    // fold and the callback can read fields without a null check. The reference is meant for the
    // duration of the handler; a callback that needs the data later has to copy it.
    const Resp& resp = reply.Resp != nullptr ? *reply.Resp : Resp::default_instance();
    // Written for failures as well as successes, and before the fold, so the log shows what
    // arrived even if the fold then turns it into an error.
    if (row.replyLog != nullptr) {
      Log(row.replyLog + resp.ShortDebugString());
      Log(reply.Error.Msg);
    }
    // From here on the fold's result counts, not reply.Error: a fold may turn a back-end success
    // into a failure, as those built on GetError do.
    const Error result = fold(resp, reply.Error);
    if (result.Code != 0) {
      Fail(row, result);
    }
    // Comes last, so on success the callback already sees the updated player state.
    if (callBack) {
      callBack(result.Code == 0, resp);
    }
  });
}

void FoldTrees(const google::protobuf::RepeatedPtrField<protocol::PlantingTree>& trees) {
  for (const auto& tree : trees) {
    GlobalData::UpdatePlantTree(tree);
  }
}

// The mail of that id in the mailbox, or null.
EmailInfo* MailWithId(int64_t id) {
  // The returned pointer refers into the mailbox list itself, so changes through it stick, and it
  // must not be kept across RemoveMail or another change of the list.
  auto& list = GlobalData::emailList();
  auto it = std::find_if(list.begin(), list.end(), [id](const EmailInfo& m) { return m.id == id; });
  return it == list.end() ? nullptr : &*it;
}

// Does nothing when no mail has the id, so it can be called after the list has changed in the
// meantime. References to the removed mail are invalid afterwards.
void RemoveMail(int64_t id) {
  std::erase_if(GlobalData::emailList(), [id](const EmailInfo& m) { return m.id == id; });
}

}  // namespace

Error GlobalRequest::GetError(const Error& error,
                              const protocol::GetRefreshAtAndSyncDataResp* refreshSync,
                              RefreshSyncType refreshKind) {
  // A back-end failure, or a reply without a block, passes through untouched, and no refresh is
  // applied.
  if (error.Code != 0 || refreshSync == nullptr) {
    return error;
  }
  // The block is applied before its own error is looked at, so its data reaches the player state
  // even when the operation is then reported as failed.
  GlobalData::UpdateRefreshSync(*refreshSync, refreshKind);
  // Only codes above 0 count here, whereas a back-end code counts as failure whenever it is not 0.
  // With back-end code 0 and block code 7 the result is an error with code 7.
  if (refreshSync->has_error() && refreshSync->error().code() > 0) {
    return Error(refreshSync->error());
  }
  return error;
}

void GlobalRequest::RequestPickFruit(int32_t fruitType, int32_t count,
                                     Callback<protocol::HarvestFruitsResp> callBack) {
  protocol::HarvestFruitsReq req;
  req.set_type(fruitType);
  req.set_num(count);
  // The row has no overlay and no toast, so a failed harvest shows only in the log and in the
  // callback. The reply carries both the trees and the items, and both are applied.
  Send(&Gs::HarvestFruits, std::move(req), {nullptr, "收获果实：", "收获果实失败：", false},
       OnSuccess<protocol::HarvestFruitsResp>([](const protocol::HarvestFruitsResp& resp) {
         FoldTrees(resp.tree());
         GlobalData::UpdateAnyItems(resp.items());
       }),
       std::move(callBack));
}

void GlobalRequest::RequestOffline(Callback<protocol::GetOfflineIncomeResp> callBack) {
  // The request has no parameters. As with a harvest, the reply's trees and items are both
  // applied, and a failure raises no toast.
  Send(&Gs::GetOfflineIncome, protocol::GetOfflineIncomeReq(),
       {nullptr, "离线收益：", "离线收益失败：", false},
       OnSuccess<protocol::GetOfflineIncomeResp>([](const protocol::GetOfflineIncomeResp& resp) {
         FoldTrees(resp.tree());
         GlobalData::UpdateAnyItems(resp.items());
       }),
       std::move(callBack));
}

void GlobalRequest::RequestRefreshTime(Callback<protocol::GetRefreshAtAndSyncDataResp> callBack) {
  // Fetches the refresh data on its own and applies it as RefreshSyncAll, unlike the operations
  // below whose replies merely carry such a block and apply it with a narrower kind. It has no
  // overlay, but a failure does show the toast.
  Send(&Gs::GetRefreshAtAndSyncData, protocol::GetRefreshAtAndSyncDataReq(),
       {nullptr, "刷新时间", "刷新时间失败："},
       OnSuccess<protocol::GetRefreshAtAndSyncDataResp>(
           [](const protocol::GetRefreshAtAndSyncDataResp& resp) {
             GlobalData::UpdateRefreshSync(resp, RefreshSyncType::RefreshSyncAll);
           }),
       std::move(callBack));
}

void GlobalRequest::RequestStoreRefreshTime(int32_t storeType,
                                            Callback<protocol::GetStoreDataResp> callBack) {
  protocol::GetStoreDataReq req;
  req.set_type(static_cast<protocol::StoreType>(storeType));
  // The store type is captured from the request and used as the key for both the refresh time and
  // the store's data.
  Send(&Gs::GetStoreData, std::move(req), {nullptr, "商店刷新时间", "商店刷新时间失败："},
       OnSuccess<protocol::GetStoreDataResp>([storeType](const protocol::GetStoreDataResp& resp) {
         GlobalData::storeRefreshTime()[storeType] = resp.next_refresh_time();
         GlobalData::UpdateStoreData(storeType, resp);
       }),
       std::move(callBack));
}

void GlobalRequest::RequestMissionsList(int32_t missionType,
                                        Callback<protocol::GetMissionProgressResp> callBack) {
  protocol::GetMissionProgressReq req;
  req.set_type(missionType);
  // initMissionData is given only the type, not the reply, so the new progress is put into
  // userData before it is called. The next reset time is kept separately in the mission model
  // under the same type.
  Send(&Gs::GetMissionProgress, std::move(req), {nullptr, "任务数据", "任务数据失败："},
       OnSuccess<protocol::GetMissionProgressResp>(
           [missionType](const protocol::GetMissionProgressResp& resp) {
             (*GlobalData::userData().mutable_missions())[missionType] = resp.mission_progress();
             GlobalData::initMissionData(static_cast<MissionType>(missionType));
             GlobalData::missionModel().missionRefreshTime[missionType] = resp.next_reset_time();
           }),
       std::move(callBack));
}

void GlobalRequest::RequestFastTime(bool useAds, bool isGuide,
                                    Callback<protocol::FastTimeResp> callBack) {
  protocol::FastTimeReq req;
  req.set_use_ads(useAds);
  req.set_is_guide(isGuide);
  Send(&Gs::FastTime, std::move(req), {"时间加速", "时间加速：", "时间加速失败："},
       Fold<protocol::FastTimeResp>([](const protocol::FastTimeResp& resp, const Error& error) {
         const Error result =
             GetError(error, resp.has_refresh_sync() ? &resp.refresh_sync() : nullptr,
                      RefreshSyncType::RefreshSyncFastTime);
         // Time is moved on only when both the back end and the refresh block report no error.
         if (result.Code == 0) {
           GlobalData::DoFastTime(resp.start_at());
           if (resp.has_refresh_sync()) {
             GlobalData::UpdateRefreshSync(resp.refresh_sync(),
                                           RefreshSyncType::RefreshSyncFastTime);
           }
         }
         return result;
       }),
       std::move(callBack));
}

void GlobalRequest::RequestPlantTree(int32_t fruitType,
                                     Callback<protocol::PlantTreeResp> callBack) {
  protocol::PlantTreeReq req;
  req.set_type(fruitType);
  // The reply holds the one planted tree and one item entry, hence the single-value updates here
  // instead of FoldTrees and UpdateAnyItems.
  Send(&Gs::PlantTree, std::move(req), {"种植树苗", "种植树苗：", "种植树苗失败："},
       OnSuccess<protocol::PlantTreeResp>([](const protocol::PlantTreeResp& resp) {
         GlobalData::UpdatePlantTree(resp.tree());
         GlobalData::UpdateAnyItem(resp.item());
       }),
       std::move(callBack));
}

void GlobalRequest::RequestUpgradePlantTree(int32_t fruitType,
                                            Callback<protocol::UpgradePlantingTreeResp> callBack) {
  protocol::UpgradePlantingTreeReq req;
  req.set_type(fruitType);
  // The reply brings the upgraded tree and several item entries; both replace or extend local
  // state only on success.
  Send(&Gs::UpgradePlantingTree, std::move(req), {"升级树苗", "升级树苗：", "升级树苗失败："},
       OnSuccess<protocol::UpgradePlantingTreeResp>(
           [](const protocol::UpgradePlantingTreeResp& resp) {
             GlobalData::UpdatePlantTree(resp.tree());
             GlobalData::UpdateAnyItems(resp.items());
           }),
       std::move(callBack));
}

void GlobalRequest::RequestUpgradeEffect(int32_t itemType,
                                         Callback<protocol::UpgradeItemResp> callBack) {
  protocol::UpgradeItemReq req;
  req.set_type(itemType);
  // Type and level are taken from the reply, not from the request, so the stored level is the one
  // the back end settled on rather than a local increment.
  Send(&Gs::UpgradeItem, std::move(req), {"升级能力", "升级能力：", "升级效果失败："},
       OnSuccess<protocol::UpgradeItemResp>([](const protocol::UpgradeItemResp& resp) {
         GlobalData::UpdateEffectLevelWithType(resp.type(), resp.level());
         GlobalData::UpdateAnyItems(resp.items());
       }),
       std::move(callBack));
}

void GlobalRequest::RequestGuideFruitRipe(Callback<protocol::FastMatureResp> callBack) {
  Send(&Gs::FastMature, protocol::FastMatureReq(),
       {"教程快速成熟", "教程快速成熟：", "教程快速成熟失败："},
       OnSuccess<protocol::FastMatureResp>(
           [](const protocol::FastMatureResp& resp) { GlobalData::UpdatePlantTree(resp.tree()); }),
       std::move(callBack));
}

void GlobalRequest::RequestUnlockAutoPick(int32_t fruitType,
                                          Callback<protocol::BuyAutoHarvestResp> callBack) {
  protocol::BuyAutoHarvestReq req;
  req.set_type(fruitType);
  Send(&Gs::BuyAutoHarvest, std::move(req),
       {"解锁自动收获", "解锁自动收获：", "解锁自动收货失败："},
       OnSuccess<protocol::BuyAutoHarvestResp>(
           [fruitType](const protocol::BuyAutoHarvestResp& resp) {
             // The reply carries no tree: the plot held here gets the unlock.
             if (protocol::PlantingTree* tree = GlobalData::PlantTreeWithType(fruitType)) {
               tree->set_can_auto_harvest(true);
             } else {
               // With no such tree held, the unlock cannot be recorded locally. That is logged,
               // but the items are still updated and the operation still counts as a success.
               platform::EngineLog::Error("解锁自动收获的树不存在：" + std::to_string(fruitType));
             }
             GlobalData::UpdateAnyItems(resp.items());
           }),
       std::move(callBack));
}

void GlobalRequest::RequestDoAutoPick(int32_t fruitType,
                                      Callback<protocol::EnableAutoHarvestResp> callBack) {
  protocol::EnableAutoHarvestReq req;
  req.set_type(fruitType);
  // Enable is fixed to true, so this operation can switch automatic harvest on but not off.
  req.set_enable(true);
  Send(&Gs::EnableAutoHarvest, std::move(req),
       {"开始自动收获", "开始自动收获：", "使用自动收货失败："},
       OnSuccess<protocol::EnableAutoHarvestResp>(
           [](const protocol::EnableAutoHarvestResp& resp) { FoldTrees(resp.tree()); }),
       std::move(callBack));
}

void GlobalRequest::RequestSetSetting(const std::string& key, int32_t value,
                                      Callback<protocol::SetClientSettingResp> callBack) {
  protocol::SetClientSettingReq req;
  req.set_key(key);
  req.set_value(value);
  Send(&Gs::SetClientSetting, std::move(req), {"设置", "设置", "设置失败："},
       OnSuccess<protocol::SetClientSettingResp>(
           [key, value](const protocol::SetClientSettingResp&) {
             GlobalData::UpdateClientSetting(key, value);
           }),
       std::move(callBack));
}

void GlobalRequest::RequestGuideFinish(const std::string& stepName,
                                       Callback<protocol::SetClientSettingResp> callBack) {
  // Goes through RequestSetSetting, so it shares that operation's overlay label, log texts and
  // local update of the setting.
  RequestSetSetting(stepName, 1, std::move(callBack));
}

void GlobalRequest::RequestBuyItem(int32_t storeType, int32_t count, int32_t goodsId,
                                   const protocol::StoreItem& /*goods*/,
                                   Callback<protocol::BuyFromStoreResp> callBack) {
  protocol::BuyFromStoreReq req;
  req.set_type(static_cast<protocol::StoreType>(storeType));
  req.set_goods_id(goodsId);
  req.set_num(count);
  Send(&Gs::BuyFromStore, std::move(req), {"购买商品", "购买商品", "购买商品失败："},
       OnSuccess<protocol::BuyFromStoreResp>(
           [storeType, goodsId, count](const protocol::BuyFromStoreResp& resp) {
             GlobalData::UpdateAnyItems(resp.any_items());
             GlobalData::BuyProductSuccess(storeType, goodsId, count);
           }),
       std::move(callBack));
}

void GlobalRequest::RequestMissionReward(int32_t key, int32_t missionType,
                                         Callback<protocol::GetMissionRewardResp> callBack) {
  protocol::GetMissionRewardReq req;
  req.set_key(key);
  req.set_type(missionType);
  Send(&Gs::GetMissionReward, std::move(req), {"任务领奖", "任务领奖", "任务领奖失败："},
       OnSuccess<protocol::GetMissionRewardResp>(
           [key, missionType](const protocol::GetMissionRewardResp& resp) {
             GlobalData::UpdateAnyItems(resp.rewards());
             GlobalData::missionModel().FinishMissionData(static_cast<MissionType>(missionType),
                                                          static_cast<MissionKeyType>(key));
           }),
       std::move(callBack));
}

void GlobalRequest::RequestRateReward(Callback<protocol::GetVoteRewardResp> callBack) {
  Send(&Gs::GetVoteReward, protocol::GetVoteRewardReq(), {"评价", "评价：", "评价失败："},
       OnSuccess<protocol::GetVoteRewardResp>([](const protocol::GetVoteRewardResp& resp) {
         GlobalData::UpdateAnyItems(resp.items());
         // The voted flag is set locally on success, not read from the reply.
         GlobalData::userData().set_voted(true);
       }),
       std::move(callBack));
}

void GlobalRequest::RequestStartPuzzle(int32_t mapId, int32_t activityType, int32_t currency,
                                       Callback<protocol::StartSowResp> callBack) {
  protocol::StartSowReq req;
  req.set_mapid(mapId);
  req.set_type_id(activityType);
  req.set_currency_type(currency);
  Send(&Gs::StartSow, std::move(req), {"开始育苗", "开始育苗：", "开始育苗失败："},
       Fold<protocol::StartSowResp>([activityType, currency](const protocol::StartSowResp& resp,
                                                             const Error& error) {
         const Error result =
             GetError(error, resp.has_refresh_sync() ? &resp.refresh_sync() : nullptr,
                      RefreshSyncType::RefreshSyncActivity);
         if (result.Code != 0) {
           return result;
         }
         GlobalData::UpdateAnyItems(resp.items());
         if (resp.has_refresh_sync()) {
           GlobalData::UpdateRefreshSync(resp.refresh_sync(), RefreshSyncType::RefreshSyncActivity);
         }
         // Type 0 means the puzzle belongs to no activity, so no play is counted. Otherwise the
         // counter for the currency goes up by one: with CurrencyAdsStone and ads at 2, ads
         // becomes 3. The counters are fetched after the refresh block has been applied, so the
         // increment lands on the refreshed values.
         if (activityType != 0) {
           protocol::ActivityTimes& times = GlobalData::ActivityTimesWithType(activityType);
           switch (currency) {
             case protocol::CurrencyNone:
               times.set_free(times.free() + 1);
               break;
             case protocol::CurrencyAdsStone:
               times.set_ads(times.ads() + 1);
               break;
             case protocol::CurrencyDiamond:
               times.set_diamond(times.diamond() + 1);
               break;
             default:
               break;  // other currencies count no play
           }
         }
         return result;
       }),
       std::move(callBack));
}

void GlobalRequest::RequestAddPuzzleStep(bool useAds, Callback<protocol::AddStepResp> callBack) {
  protocol::AddStepReq req;
  req.set_use_ads(useAds);
  // The new step count is not tracked here; the fold only applies the item changes, and the caller
  // learns of the success through the callback.
  Send(&Gs::AddStep, std::move(req), {"增加步数", "增加步数：", "增加步数失败："},
       OnSuccess<protocol::AddStepResp>(
           [](const protocol::AddStepResp& resp) { GlobalData::UpdateAnyItems(resp.items()); }),
       std::move(callBack));
}

void GlobalRequest::RequestFinishPuzzle(const std::vector<Chain>& chains,
                                        Callback<protocol::FinishSowResp> callBack) {
  protocol::FinishSowReq req;
  // Each chain becomes one operation and each cell one point, both in their given order. A chain
  // of (2,0) and (2,1) gives one operation with the points x 2, y 0 and x 2, y 1. The pointers
  // from add_operations and add_points are owned by req and must not be deleted.
  for (const Chain& chain : chains) {
    protocol::OneEliminateData* data = req.add_operations();
    for (const auto& [x, y] : chain) {
      protocol::Point* point = data->add_points();
      point->set_x(x);
      point->set_y(y);
    }
  }
  Send(&Gs::FinishSow, std::move(req), {"育苗成功", "育苗成功：", "育苗成功失败："},
       OnSuccess<protocol::FinishSowResp>(
           [](const protocol::FinishSowResp& resp) { GlobalData::UpdateAnyItems(resp.items()); }),
       std::move(callBack));
}

void GlobalRequest::RequestGetEmailAttach(const EmailInfo& mail,
                                          Callback<protocol::GetObjectResp> callBack,
                                          std::function<void()> /*closeAction*/) {
  // Returns before the overlay is shown, since no reply would come to hide it again.
  if (mail.data.objects.empty() || mail.drawn) {
    return;
  }
  protocol::GetObjectReq req;
  req.set_type(protocol::GetObjectEmail);
  req.set_id(mail.id);
  // The request lists the attachments as the mail holds them, field by field, so a field added to
  // EmailObject that the back end needs has to be copied here too.
  for (const EmailObject& object : mail.data.objects) {
    protocol::GetObjectItem* item = req.add_items();
    item->set_type(object.type);
    item->set_subtype(object.subtype);
    item->set_quality(object.quality);
    item->set_level(object.level);
    item->set_num(object.num);
  }
  // The id is copied because mail may refer to an entry of the mailbox, which can be gone by the
  // time the reply arrives and is erased by RemoveMail below.
  const int64_t id = mail.id;
  const char* label = "领取邮件附件";
  GlobalLoading::Loading(GlobalLoading::LoadingType::WaitThenAnimate, label);
  Gs::GetObject(std::move(req), [id, label, callBack = std::move(callBack)](
                                    backend::CommonResp<protocol::GetObjectResp> reply) {
    GlobalLoading::LoadingHide(label);
    const protocol::GetObjectResp& resp =
        reply.Resp != nullptr ? *reply.Resp : protocol::GetObjectResp::default_instance();
    // A failed claim is logged without a toast and leaves the mail in the mailbox, still undrawn,
    // so it can be claimed again.
    if (reply.Error.Code != 0) {
      platform::EngineLog::Error("领取邮件物品失败:" + reply.Error.Msg);
      if (callBack) {
        callBack(false, resp);
      }
      return;
    }
    // The mail is looked up afresh by id, and its absence is no error: the EmailState marks and
    // the items below do not depend on it.
    if (EmailInfo* held = MailWithId(id)) {
      held->drawn = true;
      held->read = true;
    }
    backend::EmailState::MarkEmailDrawn(id);
    backend::EmailState::MarkEmailRead(id);
    // A claimed mail leaves the mailbox list at once. This has to come after the last use of held,
    // which points into that list.
    RemoveMail(id);
    GlobalData::UpdateAnyItems(resp.items());
    if (callBack) {
      callBack(true, resp);
    }
  });
}

void GlobalRequest::RequestDeleteEmail(const EmailInfo& mail, MailCallback callBack) {
  protocol::DeleteEmailReq req;
  req.add_email_ids(mail.id);
  const int64_t id = mail.id;
  const char* label = "请求删除邮件";
  GlobalLoading::Loading(GlobalLoading::LoadingType::WaitThenAnimate, label);
  Gs::DeleteEmail(std::move(req), [id, label, callBack = std::move(callBack)](
                                      backend::CommonResp<protocol::DeleteEmailResp> reply) {
    GlobalLoading::LoadingHide(label);
    const bool ok = reply.Error.Code == 0;
    // The mail is removed only after the back end confirms, so a failed deletion leaves both
    // EmailState and the mailbox as they were.
    if (ok) {
      backend::EmailState::MarkEmailDeleted(id);
      RemoveMail(id);
    } else {
      Log("删除邮件失败:" + reply.Error.Msg);
    }
    if (callBack) {
      callBack(ok);
    }
  });
}

void GlobalRequest::RequestDeleteAllEmail(MailCallback callBack) {
  protocol::DeleteEmailReq req;
  for (const EmailInfo& mail : GlobalData::emailList()) {
    // A mail with attachments qualifies only once they are drawn: one that is read but still holds
    // two unclaimed objects is kept, while a read mail without objects is included.
    if (mail.read && (mail.data.objects.empty() || mail.drawn)) {
      req.add_email_ids(mail.id);
    }
  }
  // With nothing to delete, no request is sent and no overlay is opened.
  if (req.email_ids_size() == 0) {
    return;
  }
  // The ids are copied out before req is moved away. The reply handler deletes exactly these, so a
  // mail that arrives or becomes read while the request is under way is not touched.
  std::vector<int64_t> ids(req.email_ids().begin(), req.email_ids().end());
  Log("将要删除" + req.ShortDebugString());
  const char* label = "请求删除所有邮件";
  GlobalLoading::Loading(GlobalLoading::LoadingType::WaitThenAnimate, label);
  Gs::DeleteEmail(std::move(req), [ids, label, callBack = std::move(callBack)](
                                      backend::CommonResp<protocol::DeleteEmailResp> reply) {
    GlobalLoading::LoadingHide(label);
    const bool ok = reply.Error.Code == 0;
    // One result covers the whole batch: either every requested id is marked deleted and removed,
    // or none is.
    if (ok) {
      for (int64_t id : ids) {
        backend::EmailState::MarkEmailDeleted(id);
        RemoveMail(id);
      }
    } else {
      Log("删除邮件失败:" + reply.Error.Msg);
    }
    if (callBack) {
      callBack(ok);
    }
  });
}

void GlobalRequest::RequestMarkEmailRead(const EmailInfo& mail, MailCallback callBack) {
  protocol::MarkEmailReadReq req;
  req.set_email_id(mail.id);
  const int64_t id = mail.id;
  const char* label = "请求标记邮件为已读";
  GlobalLoading::Loading(GlobalLoading::LoadingType::WaitThenAnimate, label);
  Gs::MarkEmailRead(std::move(req), [id, label, callBack = std::move(callBack)](
                                        backend::CommonResp<protocol::MarkEmailReadResp> reply) {
    GlobalLoading::LoadingHide(label);
    const bool ok = reply.Error.Code == 0;
    if (ok) {
      // The held entry is updated if it is still in the mailbox, and EmailState is marked either
      // way. The mail itself stays in the list.
      if (EmailInfo* held = MailWithId(id)) {
        held->read = true;
      }
      backend::EmailState::MarkEmailRead(id);
    }
    if (callBack) {
      callBack(ok);
    }
  });
}

void GlobalRequest::RequestTest(Callback<protocol::EchoResp> callBack) {
  protocol::EchoReq req;
  req.set_msg("123");
  // The empty braces make an empty apply function, so the echo is logged and passed to the
  // callback without changing player state.
  Send(&Gs::Echo, std::move(req), {nullptr, "测试：", "测试失败：", false},
       OnSuccess<protocol::EchoResp>({}), std::move(callBack));
}

void GlobalRequest::RequestAddTreeTest(int32_t fruitType, int32_t count,
                                       Callback<protocol::AddTreeResp> callBack) {
  protocol::AddTreeReq req;
  req.set_type(fruitType);
  req.set_num(count);
  // The result arrives as an item entry, not as a planted tree, so no plot is updated.
  Send(&Gs::AddTree, std::move(req), {"获取树苗", "获取树苗：", "获取树苗失败："},
       OnSuccess<protocol::AddTreeResp>(
           [](const protocol::AddTreeResp& resp) { GlobalData::UpdateAnyItem(resp.item()); }),
       std::move(callBack));
}

}  // namespace game
