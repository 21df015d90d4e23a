-- Saplings come from won puzzles only: the game never asks for them, so a request that does is
-- refused, however many it asks for.
local errors = require("farm_errors")

return function(player, req, ts)
  return nil, errors.NotFromTheGame, "saplings are not granted on request"
end
