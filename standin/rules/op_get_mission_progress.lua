-- A mission group's progress and claimed stages, started over when its period has passed.
local errors = require("farm_errors")
local missions = require("mission_rules")

return function(player, req, ts)
  if missions.groupConfig(req.type) == nil then
    return nil, errors.BadMissionType, "unknown mission type " .. tostring(req.type)
  end
  local group = missions.group(player, req.type, ts)
  return { mission_progress = group, next_reset_time = missions.nextReset(player, req.type, ts) }
end
