#include "backend/api/class_config.h"

namespace backend {

void MapLuaFields(platform::LuaRecordReader& r, ClassfruitConfigList& v) {
  r("fruitType", v.fruitType);
  r("matureNum", v.matureNum);
  r("matureTime", v.matureTime);
  r("upgradeCostPrice", v.upgradeCostPrice);
  r("upgradeCostTree", v.upgradeCostTree);
  r("value", v.value);
}

void MapLuaFields(platform::LuaRecordReader& r, ClassfruitConfigMap& v) {
  r("fruitConfigList", v.fruitConfigList);
}

void MapLuaFields(platform::LuaRecordReader& r, ClassfruitGoalsDic& v) {
  r("fruitGoalslist", v.fruitGoalslist);
}

void MapLuaFields(platform::LuaRecordReader& r, ClassmapConfig& v) {
  r("fruits", v.fruits);
  r("needStar", v.needStar);
}

void MapLuaFields(platform::LuaRecordReader& r, ClassupgradableItemMap& v) {
  r("N", v.N);
  r("currency", v.currency);
  r("increment", v.increment);
  r("maxLevel", v.maxLevel);
}

void MapLuaFields(platform::LuaRecordReader& r, ClassmissionRewards& v) {
  r("type", v.type);
  r("subtype", v.subtype);
  r("level", v.level);
  r("quality", v.quality);
  r("num", v.num);
}

void MapLuaFields(platform::LuaRecordReader& r, Classstages& v) {
  r("target", v.target);
  r("isRepeated", v.isRepeated);
  r("missionRewards", v.missionRewards);
}

void MapLuaFields(platform::LuaRecordReader& r, ClassmissionList& v) {
  r("key", v.key);
  r("canGo", v.canGo);
  r("stages", v.stages);
}

void MapLuaFields(platform::LuaRecordReader& r, Classmissions& v) {
  r("missionList", v.missionList);
  r("hasMissionKey", v.hasMissionKey);
  r("needReset", v.needReset);
  r("resetInterval", v.resetInterval);
}

void MapLuaFields(platform::LuaRecordReader& r, ClassmByKeyMap& v) {
  r("key", v.key);
  r("canGo", v.canGo);
  r("stages", v.stages);
}

void MapLuaFields(platform::LuaRecordReader& r, ClassmissionsByKeyMap& v) {
  r("mByKeyMap", v.mByKeyMap);
  r("hasMissionKey", v.hasMissionKey);
  r("needReset", v.needReset);
  r("resetInterval", v.resetInterval);
}

void MapLuaFields(platform::LuaRecordReader& r, ClasssignOnce& v) {
  r("target", v.target);
  r("missionRewards", v.missionRewards);
}

void MapLuaFields(platform::LuaRecordReader& r, ClasssignRepeated& v) {
  r("target", v.target);
  r("missionRewards", v.missionRewards);
}

void MapLuaFields(platform::LuaRecordReader& r, ClassConfig& v) {
  r("version", v.version);
  r("maxEnergy", v.maxEnergy);
  r("energyRecoverDuration", v.energyRecoverDuration);
  r("maxStep", v.maxStep);
  r("buyStepCost", v.buyStepCost);
  r("maxMapID", v.maxMapID);
  r("mapConfig", v.mapConfig);
  r("fruitConfigMap", v.fruitConfigMap);
  r("fruitGoalsDic", v.fruitGoalsDic);
  r("fruitTypeCommonMax", v.fruitTypeCommonMax);
  r("fruitTypeSpecialStart", v.fruitTypeSpecialStart);
  r("fruitTypeSpecialMax", v.fruitTypeSpecialMax);
  r("treeMaxLevel", v.treeMaxLevel);
  r("upgradableItemMap", v.upgradableItemMap);
  r("fasttimeDuration", v.fasttimeDuration);
  r("fasttimeSpeedUp", v.fasttimeSpeedUp);
  r("fasttimeFreeTimes", v.fasttimeFreeTimes);
  r("fasttimeAdsTimes", v.fasttimeAdsTimes);
  r("autoHarvestDuration", v.autoHarvestDuration);
  r("autoHarvestLevel", v.autoHarvestLevel);
  r("autoHarvestCostMap", v.autoHarvestCostMap);
  r("activityCost", v.activityCost);
  r("activityFreeTimes", v.activityFreeTimes);
  r("activityAdsTimes", v.activityAdsTimes);
  r("storeMinGold", v.storeMinGold);
  r("voteDiamond", v.voteDiamond);
  r("missions", v.missions);
  r("uptimeThreshold", v.uptimeThreshold);
  r("updateCheckDuration", v.updateCheckDuration);
  r("logUploadUrl", v.logUploadUrl);
  r("logUploadSize", v.logUploadSize);
  r("offlineIncomeInterval", v.offlineIncomeInterval);
  r("signUnLockLayer", v.signUnLockLayer);
  r("getAdsStoneMaxNumPerDay", v.getAdsStoneMaxNumPerDay);
  r("fruitWeightInMap", v.fruitWeightInMap);
  r("missionsByKeyMap", v.missionsByKeyMap);
  r("signOnce", v.signOnce);
  r("signRepeated", v.signRepeated);
}

}  // namespace backend
