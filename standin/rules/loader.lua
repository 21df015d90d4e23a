-- Entry of the rule scripts: loads the configuration and every operation, and answers the rules
-- library's calls (NewUser, HandleMsg, SerializeUser, ReleaseUser).
-- To add an operation: write op_<name>.lua returning function(player, req, ts) and list it in
-- farm_operations.lua.

require("config")
require("sensitive_words")
local player_store = require("player_store")

local operations = require("farm_operations")

function NewUser(pid, player)
  player_store.put(pid, player)
end

function SerializeUser(pid)
  local player = player_store.get(pid)
  if player == nil then
    return nil, 2, "no player " .. tostring(pid)
  end
  return player
end

function ReleaseUser(pid)
  player_store.put(pid, nil)
end

-- Returns the response table, and a rule error's code and text when the request is refused.
-- A refused request leaves the player as it was.
function HandleMsg(pid, name, req, ts)
  local operation = operations[name]
  if operation == nil then
    return nil, 10000, "unsupported operation " .. name
  end
  local player = player_store.get(pid)
  if player == nil then
    return nil, 2, "no player " .. tostring(pid)
  end
  local working = player_store.copy(player)
  local resp, code, msg = operation(working, req, ts)
  if code ~= nil and code ~= 0 then
    return resp, code, msg
  end
  player_store.put(pid, working)
  return resp
end
