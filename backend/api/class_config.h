#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/lua/lua_record.h"

namespace backend {

// The game constants as the scripts' table `config` holds them, copied by field name. Numbers
// stay doubles, as the scripts keep them; readers drop the fraction (number_cast.h). A key the
// table lacks leaves its field empty.

struct ClassfruitConfigList {
  double fruitType = 0;
  double matureNum = 0;
  double matureTime = 0;        // seconds to ripen one fruit
  double upgradeCostPrice = 0;  // gold for the upgrade to the next level
  double upgradeCostTree = 0;   // saplings for it
  double value = 0;             // gold per fruit
};

struct ClassfruitConfigMap {
  std::vector<ClassfruitConfigList> fruitConfigList;  // tree level n at position n - 1
};

struct ClassfruitGoalsDic {
  std::vector<double> fruitGoalslist;
};

struct ClassmapConfig {
  std::vector<double> fruits;
  double needStar = 0;
};

struct ClassupgradableItemMap {
  double N = 0;
  double currency = 0;
  double increment = 0;
  double maxLevel = 0;
};

struct ClassmissionRewards {
  double type = 0;
  double subtype = 0;
  double level = 0;
  double quality = 0;
  double num = 0;
};

struct Classstages {
  double target = 0;
  bool isRepeated = false;
  std::vector<ClassmissionRewards> missionRewards;
};

struct ClassmissionList {
  double key = 0;
  bool canGo = false;
  std::vector<Classstages> stages;
};

struct Classmissions {
  std::vector<ClassmissionList> missionList;
  bool hasMissionKey = false;
  bool needReset = false;
  double resetInterval = 0;
};

struct ClassmByKeyMap {
  double key = 0;
  bool canGo = false;
  std::vector<Classstages> stages;
};

struct ClassmissionsByKeyMap {
  std::vector<ClassmByKeyMap> mByKeyMap;
  bool hasMissionKey = false;
  bool needReset = false;
  double resetInterval = 0;
};

struct ClasssignOnce {
  double target = 0;
  std::vector<ClassmissionRewards> missionRewards;
};

struct ClasssignRepeated {
  double target = 0;
  std::vector<ClassmissionRewards> missionRewards;
};

struct ClassConfig {
  double version = 0;
  double maxEnergy = 0;
  double energyRecoverDuration = 0;
  double maxStep = 0;
  double buyStepCost = 0;
  double maxMapID = 0;
  std::vector<ClassmapConfig> mapConfig;
  std::map<int, ClassfruitConfigMap> fruitConfigMap;
  std::map<int, ClassfruitGoalsDic> fruitGoalsDic;
  double fruitTypeCommonMax = 0;
  double fruitTypeSpecialStart = 0;
  double fruitTypeSpecialMax = 0;
  double treeMaxLevel = 0;
  std::vector<ClassupgradableItemMap> upgradableItemMap;  // UpgradableItemType k at k - 1
  double fasttimeDuration = 0;
  double fasttimeSpeedUp = 0;
  double fasttimeFreeTimes = 0;
  double fasttimeAdsTimes = 0;
  double autoHarvestDuration = 0;
  double autoHarvestLevel = 0;
  std::map<int, double> autoHarvestCostMap;
  double activityCost = 0;
  double activityFreeTimes = 0;
  double activityAdsTimes = 0;
  double storeMinGold = 0;
  double voteDiamond = 0;
  std::vector<Classmissions> missions;  // mission types 1 to 3
  double uptimeThreshold = 0;
  double updateCheckDuration = 0;
  std::string logUploadUrl;
  double logUploadSize = 0;
  double offlineIncomeInterval = 0;
  double signUnLockLayer = 0;
  double getAdsStoneMaxNumPerDay = 0;
  std::vector<double> fruitWeightInMap;
  std::map<int, ClassmissionsByKeyMap> missionsByKeyMap;
  std::vector<ClasssignOnce> signOnce;
  std::vector<ClasssignRepeated> signRepeated;
};

void MapLuaFields(platform::LuaRecordReader& r, ClassfruitConfigList& v);
void MapLuaFields(platform::LuaRecordReader& r, ClassfruitConfigMap& v);
void MapLuaFields(platform::LuaRecordReader& r, ClassfruitGoalsDic& v);
void MapLuaFields(platform::LuaRecordReader& r, ClassmapConfig& v);
void MapLuaFields(platform::LuaRecordReader& r, ClassupgradableItemMap& v);
void MapLuaFields(platform::LuaRecordReader& r, ClassmissionRewards& v);
void MapLuaFields(platform::LuaRecordReader& r, Classstages& v);
void MapLuaFields(platform::LuaRecordReader& r, ClassmissionList& v);
void MapLuaFields(platform::LuaRecordReader& r, Classmissions& v);
void MapLuaFields(platform::LuaRecordReader& r, ClassmByKeyMap& v);
void MapLuaFields(platform::LuaRecordReader& r, ClassmissionsByKeyMap& v);
void MapLuaFields(platform::LuaRecordReader& r, ClasssignOnce& v);
void MapLuaFields(platform::LuaRecordReader& r, ClasssignRepeated& v);
void MapLuaFields(platform::LuaRecordReader& r, ClassConfig& v);

}  // namespace backend
