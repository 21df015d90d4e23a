-- The game's constants and formulas, read by the client as its typed configuration and by the
-- rules. Fruit types: 1 to 6 common (apple, grape, lemon, strawberry, coconut, peach), 1001 the
-- Christmas special. Times are seconds, prices gold unless a currency says otherwise.

local fruitTypes = { 1, 2, 3, 4, 5, 6, 1001 }
local treeMaxLevel = 10

-- Per fruit type: base ripening seconds, base gold per fruit, base upgrade price.
local fruitBase = {
  [1] = { 20, 5, 100 },
  [2] = { 30, 8, 160 },
  [3] = { 45, 12, 250 },
  [4] = { 60, 18, 400 },
  [5] = { 90, 30, 650 },
  [6] = { 120, 45, 1000 },
  [1001] = { 40, 25, 500 },
}

local fruitConfigMap = {}
for _, fruitType in ipairs(fruitTypes) do
  local base = fruitBase[fruitType]
  local levels = {}
  for level = 1, treeMaxLevel do
    levels[level] = {
      fruitType = fruitType,
      matureNum = 4 + level,
      matureTime = math.max(5, base[1] - (level - 1) * base[1] * 0.05),
      upgradeCostPrice = level < treeMaxLevel and math.floor(base[3] * 1.6 ^ (level - 1)) or 0,
      upgradeCostTree = level < treeMaxLevel and level or 0,
      value = base[2] + (level - 1) * math.ceil(base[2] / 2),
    }
  end
  fruitConfigMap[fruitType] = { fruitConfigList = levels }
end
-- The tutorial's upgrade of the first apple tree is paid with the gold of the one apple that the
-- tutorial has the player pick before it (a level-1 apple fetches 6).
fruitConfigMap[1].fruitConfigList[1].upgradeCostPrice = 5

-- Pieces of types 0 to 3 a sowing puzzle of the fruit type must remove.
local fruitGoalsDic = {}
for index, fruitType in ipairs(fruitTypes) do
  fruitGoalsDic[fruitType] = {
    fruitGoalslist = { 10 + index * 2, 8 + index, index % 2 == 0 and 6 or 0, index > 4 and 5 or 0 },
  }
end

-- Map level k (from 0) sows the fruit types 3k + 1 to 3k + 3: the six common types fill two
-- levels, and a level beyond them could be shown open but never started.
local maxMapID = 2
local mapConfig = {}
for level = 1, maxMapID do
  mapConfig[level] = {
    fruits = { 3 * level - 2, 3 * level - 1, 3 * level },
    needStar = (level - 1) * 2,
  }
end

local function reward(type, subtype, num)
  return { type = type, subtype = subtype, level = 0, quality = 1, num = num }
end

local missions = {
  { -- daily
    hasMissionKey = true, needReset = true, resetInterval = 86400,
    missionList = {
      { key = 1, canGo = true, stages = { { target = 1, isRepeated = false,
          missionRewards = { reward(1, 2, 10) } } } },
      { key = 2, canGo = true, stages = { { target = 3, isRepeated = false,
          missionRewards = { reward(1, 1, 500) } } } },
      { key = 4, canGo = false, stages = { { target = 1, isRepeated = false,
          missionRewards = { reward(1, 3, 5) } } } },
      -- The day's summary: counts the daily stages claimed; the missions panel shows it last.
      { key = 6, canGo = false, stages = { { target = 3, isRepeated = false,
          missionRewards = { reward(1, 2, 15) } } } },
    },
  },
  { -- achievements
    hasMissionKey = true, needReset = false, resetInterval = 0,
    missionList = {
      { key = 2, canGo = true, stages = {
          { target = 10, isRepeated = false, missionRewards = { reward(1, 2, 20) } },
          { target = 50, isRepeated = true, missionRewards = { reward(1, 2, 50) } } } },
      { key = 6, canGo = false, stages = {
          { target = 5, isRepeated = true, missionRewards = { reward(1, 1, 2000) } } } },
    },
  },
  { -- new player
    hasMissionKey = true, needReset = false, resetInterval = 0,
    missionList = {
      { key = 1, canGo = true, stages = { { target = 1, isRepeated = false,
          missionRewards = { reward(1, 2, 30) } } } },
      { key = 2, canGo = true, stages = { { target = 1, isRepeated = false,
          missionRewards = { reward(1, 3, 10) } } } },
    },
  },
}

local missionsByKeyMap = {}
for index, group in ipairs(missions) do
  local byKey = {}
  for _, mission in ipairs(group.missionList) do
    byKey[#byKey + 1] = { key = mission.key, canGo = mission.canGo, stages = mission.stages }
  end
  missionsByKeyMap[index] = { mByKeyMap = byKey, hasMissionKey = group.hasMissionKey,
                              needReset = group.needReset, resetInterval = group.resetInterval }
end

config = {
  version = 3,
  maxEnergy = 30,
  energyRecoverDuration = 300,
  maxStep = 20,
  buyStepCost = 10,
  maxMapID = maxMapID,
  mapConfig = mapConfig,
  fruitConfigMap = fruitConfigMap,
  fruitGoalsDic = fruitGoalsDic,
  fruitTypeCommonMax = 6,
  fruitTypeSpecialStart = 1000,
  fruitTypeSpecialMax = 1001,
  treeMaxLevel = treeMaxLevel,
  -- Entry k is UpgradableItemType k: value, fast time, ripening, auto harvest, energy, steps.
  upgradableItemMap = {
    { N = 1, currency = 1, increment = 5, maxLevel = 50 },
    { N = 2, currency = 1, increment = 10, maxLevel = 20 },
    { N = 3, currency = 1, increment = 3, maxLevel = 30 },
    { N = 4, currency = 2, increment = 10, maxLevel = 20 },
    { N = 5, currency = 2, increment = 1, maxLevel = 10 },
    { N = 6, currency = 2, increment = 1, maxLevel = 10 },
  },
  fasttimeDuration = 120,
  fasttimeSpeedUp = 3,
  fasttimeFreeTimes = 3,
  fasttimeAdsTimes = 2,
  autoHarvestDuration = 3600,
  autoHarvestLevel = 3,
  autoHarvestCostMap = { [1] = 20, [2] = 30, [3] = 40, [4] = 60, [5] = 80, [6] = 100, [1001] = 50 },
  activityCost = 20,
  activityFreeTimes = 1,
  activityAdsTimes = 2,
  storeMinGold = 200,
  voteDiamond = 50,
  missions = missions,
  uptimeThreshold = 5,
  -- Seconds an operation may be dated ahead of the game server's clock; the game server refuses
  -- one dated later, or before the player's previous operation, so that the daily limits, the
  -- energy and the ripening here run on times it has checked. A few device-clock checks' worth.
  opTimeAllowance = 10,
  updateCheckDuration = 600,
  logUploadUrl = "",
  logUploadSize = 402800,
  offlineIncomeInterval = 10,
  signUnLockLayer = 5,
  getAdsStoneMaxNumPerDay = 10,
  fruitWeightInMap = { 30, 25, 20, 12, 8, 5 },
  missionsByKeyMap = missionsByKeyMap,
  signOnce = {
    { target = 1, missionRewards = { reward(1, 2, 20) } },
    { target = 3, missionRewards = { reward(1, 2, 40) } },
  },
  signRepeated = {
    { target = 7, missionRewards = { reward(1, 2, 100) } },
  },
}

-- Price of the next level of global upgrade `type` at `level`, in its entry's currency.
function config:getUpgradeItemCost(type, level)
  local item = self.upgradableItemMap[math.floor(type)]
  if item == nil or level >= item.maxLevel then
    return 0
  end
  local base = item.currency == 1 and 150 or 5
  return math.floor(base * (1 + level) ^ 1.35 * item.N)
end

-- Stars the player needs before buying that level.
function config:getUpgradeItemNeedStar(type, level)
  local item = self.upgradableItemMap[math.floor(type)]
  if item == nil then
    return 0
  end
  return math.floor(level * 1.5) + (math.floor(type) - 1)
end
