-- The periodic use counters (fast time and activity puzzles) reset once a day, at 00:00 UTC.
-- The start of the period they count in is kept under "refresh" in the player's last_op_at.
local refresh = {}

refresh.Period = 86400

-- Start, in seconds, of the period of length `interval` that holds nowS.
function refresh.periodStart(nowS, interval)
  return nowS - nowS % interval
end

function refresh.fastTime(player)
  return { used_times = player.fast_time_times, used_times_free = player.fast_time_times_free }
end

-- Resets the counters when a new period has begun; returns the refresh block of the answers.
function refresh.run(player, ts)
  local nowS = ts // 1000
  local start = refresh.periodStart(nowS, refresh.Period)
  local refreshed = (player.last_op_at.refresh or math.mininteger) < start
  if refreshed then
    player.fast_time_times = 0
    player.fast_time_times_free = 0
    for _, times in pairs(player.activities_times) do
      times.free, times.ads, times.diamond = 0, 0, 0
    end
    player.last_op_at.refresh = start
  end
  return {
    next_refresh_time = start + refresh.Period,
    refreshed = refreshed,
    fast_time = refresh.fastTime(player),
    activities = refreshed,
  }
end

return refresh
