-- Starts fast time now, as a free use or one through the reward button, each limited per day.
-- Every planted tree starts ripening afresh at the start, as the client counts it.
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local missions = require("mission_rules")
local refresh = require("refresh_rules")

local kMissionFastTime = 1

return function(player, req, ts)
  local block = refresh.run(player, ts)
  if formulas.isFastTimeNow(player, ts) then
    return nil, errors.FastTimeRunning, "fast time is running"
  end
  if req.use_ads then
    if player.fast_time_times >= formulas.trunc(config.fasttimeAdsTimes) then
      return nil, errors.NoUsesLeft, "no fast time through the reward button left today"
    end
    player.fast_time_times = formulas.clamp32(player.fast_time_times + 1)
  else
    if player.fast_time_times_free >= formulas.trunc(config.fasttimeFreeTimes) then
      return nil, errors.NoUsesLeft, "no free fast time left today"
    end
    player.fast_time_times_free = formulas.clamp32(player.fast_time_times_free + 1)
  end
  player.fast_time_at = ts
  for _, tree in pairs(player.planting_trees) do
    tree.last_fruit_mature_time = ts
  end
  missions.addProgress(player, kMissionFastTime, 1, ts)
  -- The block of the reset made above, with the counters as this use leaves them.
  block.fast_time = refresh.fastTime(player)
  return { start_at = ts, refresh_sync = block }
end
