-- The one-time diamond reward for rating the game.
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local items = require("farm_items")

return function(player, req, ts)
  if player.voted then
    return nil, errors.AlreadyVoted, "the rating reward is claimed"
  end
  player.voted = true
  return { items = { items.grant(player, items.Diamond, math.max(0, formulas.trunc(config.voteDiamond))) } }
end
