-- The refresh of the daily use counters, with when they reset next.
local refresh = require("refresh_rules")

return function(player, req, ts)
  return refresh.run(player, ts)
end
