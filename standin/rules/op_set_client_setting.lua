-- Stores one client setting (the tutorial writes its completed steps). The record keeps at
-- most kMaxSettings of them, keys of up to kMaxKeyLength bytes; a new key beyond that is refused,
-- a kept one can always be set again.
local errors = require("farm_errors")

local kMaxKeyLength = 64
local kMaxSettings = 64

return function(player, req, ts)
  if #req.key == 0 or #req.key > kMaxKeyLength then
    return nil, errors.BadRequest, "bad setting key"
  end
  local settings = player.client_setting
  if settings[req.key] == nil then
    local count = 0
    for _ in pairs(settings) do
      count = count + 1
    end
    if count >= kMaxSettings then
      return nil, errors.TooMany, "no room for another setting"
    end
  end
  settings[req.key] = req.value
  return {}
end
