#pragma once

#include <type_traits>

#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"

namespace protocol {

// A list of message types; the messages of one schema file that carry Set.
template <typename... Messages>
struct MessageList {};

using Player_db_dataMessages =
    MessageList<Player, PlantingTree, Warehouse, Store, StoreItem, ProgressivelyMissions,
                ActivityTimes, RandomEntry, HandledNotify, StatisticData, AnyItem, GoldItem,
                TreeItem, Tree, DiamondItem, EnergyItem, AdsItem>;

using GsMessages = MessageList<
    BizError, FixDataReq, FixDataResp, SetClientSettingReq, SetClientSettingResp, JsonMsgReq,
    JsonMsgResp, GetObjectItem, GetObjectReq, GetObjectResp, MarkEmailReadReq, MarkEmailReadResp,
    DeleteEmailReq, DeleteEmailResp, EchoReq, EchoResp, AddTreeReq, AddTreeResp, PlantTreeReq,
    PlantTreeResp, HarvestFruitsReq, HarvestFruitsResp, UpgradePlantingTreeReq,
    UpgradePlantingTreeResp, FastTimeReq, FastTimeResp, UpgradeItemReq, UpgradeItemResp,
    GetOfflineIncomeReq, GetOfflineIncomeResp, BuyAutoHarvestReq, BuyAutoHarvestResp,
    EnableAutoHarvestReq, EnableAutoHarvestResp, GetStoreDataReq, GetStoreDataResp, BuyFromStoreReq,
    BuyFromStoreResp, RefreshStoreItemReq, RefreshStoreItemResp, FastTimeRefreshData,
    GetRefreshAtAndSyncDataReq, GetRefreshAtAndSyncDataResp, StartSowReq, StartSowResp, AddStepReq,
    AddStepResp, Point, OneEliminateData, FinishSowReq, FinishSowResp, GetMissionProgressReq,
    GetMissionProgressResp, GetMissionRewardReq, CompleteCourseResp, GetMissionRewardResp,
    FastMatureReq, FastMatureResp, GetVoteRewardReq, GetVoteRewardResp>;

template <typename T, typename List>
inline constexpr bool kListed = false;
template <typename T, typename... Messages>
inline constexpr bool kListed<T, MessageList<Messages...>> = (std::is_same_v<T, Messages> || ...);

namespace detail {
// Gives target a deep copy of every declared field of source (the oneof with its case, an empty
// oneof included); target keeps its own unknown fields. Both messages are of one type.
void AssignDeclaredFields(google::protobuf::Message& target,
                          const google::protobuf::Message& source);
}  // namespace detail

// Set(target, source) for the messages of player_db_data.proto. Afterwards target equals source
// and owns its own copy: changing either later leaves the other as it is.
struct Player_db_dataExtensions {
  template <typename T>
  requires kListed<T, Player_db_dataMessages>
  static void Set(T& target, const T& source) { detail::AssignDeclaredFields(target, source); }
};

// Set(target, source) for the messages of gs.proto, as above. The messages of system.proto have
// no Set.
struct GsExtensions {
  template <typename T>
  requires kListed<T, GsMessages>
  static void Set(T& target, const T& source) { detail::AssignDeclaredFields(target, source); }
};

}  // namespace protocol
