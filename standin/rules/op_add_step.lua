-- Gives the running puzzle its step allowance once more: through the reward button only while
-- no steps were added to this puzzle, otherwise for diamonds. added_step counts the steps added
-- since the puzzle started (StartSow sets it to 0).
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local items = require("farm_items")

return function(player, req, ts)
  if #player.rand_seq_for_sow == 0 then
    return nil, errors.NoPuzzle, "no puzzle is running"
  end
  local answer = {}
  if req.use_ads then
    if player.added_step > 0 then
      return nil, errors.NoUsesLeft, "the reward button was used in this puzzle"
    end
  else
    local paid, code, msg = items.pay(player, items.Diamond,
                                      math.max(0, formulas.trunc(config.buyStepCost)))
    if paid == nil then
      return nil, code, msg
    end
    answer[1] = paid
  end
  local allowance = formulas.clamp32(formulas.trunc32(config.maxStep) + formulas.itemLevel(player, 6))
  player.added_step = formulas.clamp32(player.added_step + math.max(allowance, 0))
  return { step = player.added_step, items = answer }
end
