-- Stores one client setting (the tutorial writes its completed steps).
local errors = require("farm_errors")

local kMaxKeyLength = 64

return function(player, req, ts)
  if #req.key == 0 or #req.key > kMaxKeyLength then
    return nil, errors.BadRequest, "bad setting key"
  end
  player.client_setting[req.key] = req.value
  return {}
end
