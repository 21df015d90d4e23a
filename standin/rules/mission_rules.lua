-- Mission progress and stage rewards. Groups are the mission types 1 (daily), 2 (achievements)
-- and 3 (new player), configured at config.missions[type]; a group with needReset starts over at
-- the start of every resetInterval. New progress is posted to the client as it happens.
local formulas = require("farm_formulas")

local missions = {}

missions.KeyMission = 6  -- counts the stage rewards claimed in its group

function missions.groupConfig(missionType)
  if math.type(missionType) ~= "integer" or missionType < 1 or missionType > 3 then
    return nil
  end
  return config.missions[missionType]
end

function missions.find(groupConfig, key)
  for _, mission in ipairs(groupConfig.missionList or {}) do
    if formulas.trunc(mission.key) == key then
      return mission
    end
  end
  return nil
end

local function interval(groupConfig)
  if not groupConfig.needReset then
    return 0
  end
  return formulas.trunc(groupConfig.resetInterval)
end

-- The group's record, created when missing and started over when its period has passed.
function missions.group(player, missionType, ts)
  local groupConfig = missions.groupConfig(missionType)
  local group = player.missions[missionType]
  if group == nil then
    group = { progress = {}, awards_received = {}, last_reset_at = 0 }
    player.missions[missionType] = group
  end
  local length = interval(groupConfig)
  if length > 0 then
    local start = (ts // 1000) - (ts // 1000) % length
    if group.last_reset_at < start then
      group.progress, group.awards_received, group.last_reset_at = {}, {}, start
    end
  end
  return group
end

-- When the group's missions start over next, in seconds; a group that never resets answers a
-- day from now, so that the client does not ask again at once.
function missions.nextReset(player, missionType, ts)
  local length = interval(missions.groupConfig(missionType))
  if length > 0 then
    return player.missions[missionType].last_reset_at + length
  end
  return ts // 1000 + 86400
end

local function notify(missionType, key, progress)
  if ForegroundHandler ~= nil then
    ForegroundHandler.NotifyMissionProgress(missionType, key, progress)
  end
end

-- Counts `amount` for mission `key` in every group that has that mission.
function missions.addProgress(player, key, amount, ts)
  for missionType = 1, 3 do
    local groupConfig = missions.groupConfig(missionType)
    if groupConfig ~= nil and missions.find(groupConfig, key) ~= nil then
      local group = missions.group(player, missionType, ts)
      local progress = formulas.clamp32((group.progress[key] or 0) + amount)
      group.progress[key] = progress
      notify(missionType, key, progress)
    end
  end
end

-- The stage to claim next after `claimed` claims and its target, as the client's mission row
-- shows it; nil when the last stage is claimed and does not repeat.
function missions.nextStage(mission, claimed)
  local stages = mission.stages or {}
  local count = #stages
  if count == 0 then
    return nil
  end
  local index = claimed  -- counted from 0
  local stage
  if index < count then
    stage = stages[index + 1]
  else
    stage = stages[count]
    if not stage.isRepeated then
      return nil
    end
  end
  -- In 32 bits, as the client's mission row counts.
  local target = formulas.trunc32(stage.target)
  if stage.isRepeated then
    target = formulas.clamp32(target * (index - count + 2))
  end
  return stage, target
end

return missions
