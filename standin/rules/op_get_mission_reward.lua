-- Pays the reward of a mission's next stage once its progress reaches the stage's target (a
-- repeating last stage asks a growing multiple of its target). Each claim counts for the group's
-- summary mission.
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local items = require("farm_items")
local missions = require("mission_rules")

return function(player, req, ts)
  local groupConfig = missions.groupConfig(req.type)
  if groupConfig == nil then
    return nil, errors.BadMissionType, "unknown mission type " .. tostring(req.type)
  end
  local mission = missions.find(groupConfig, req.key)
  if mission == nil then
    return nil, errors.NoSuchMission, "no mission " .. tostring(req.key)
  end
  local group = missions.group(player, req.type, ts)
  local claimed = group.awards_received[req.key] or 0
  local stage, target = missions.nextStage(mission, claimed)
  if stage == nil then
    return nil, errors.AllStagesClaimed, "every stage is claimed"
  end
  if (group.progress[req.key] or 0) < target then
    return nil, errors.MissionIncomplete, "the mission is not complete"
  end
  local objects = {}
  for i, reward in ipairs(stage.missionRewards or {}) do
    objects[i] = { type = formulas.trunc(reward.type), subtype = formulas.trunc(reward.subtype),
                   num = formulas.trunc32(reward.num) }
  end
  local granted, code, msg = items.grantAll(player, objects)
  if granted == nil then
    return nil, code, msg
  end
  group.awards_received[req.key] = formulas.clamp32(claimed + 1)
  if req.key ~= missions.KeyMission then
    missions.addProgress(player, missions.KeyMission, 1, ts)
  end
  return { rewards = granted }
end
