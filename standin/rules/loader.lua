-- Entry of the rule scripts: loads the configuration and every operation, and answers the rules
-- library's calls (NewUser, HandleMsg, KeepHandled, SerializeUser, ReleaseUser).
-- To add an operation: write op_<name>.lua returning function(player, req, ts) and list it in
-- farm_operations.lua.

require("config")
require("sensitive_words")
local player_store = require("player_store")
local working = require("working_copy")

local operations = require("farm_operations")

-- The record that the last request accepted, until the rules library keeps it. A library that
-- says so (KeepAfterEncoding) keeps it only once the answer has encoded; with any other the
-- record is kept at once.
local handledPid, handledPlayer

function NewUser(pid, player)
  handledPid, handledPlayer = nil, nil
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
  handledPid, handledPlayer = nil, nil
  player_store.put(pid, nil)
end

-- Returns the response table, and a rule error's code and text when the request is refused.
-- A refused request, or one whose answer is never kept, leaves the player as it was.
function HandleMsg(pid, name, req, ts)
  handledPid, handledPlayer = nil, nil
  local operation = operations[name]
  if operation == nil then
    return nil, 10000, "unsupported operation " .. name
  end
  local player = player_store.get(pid)
  if player == nil then
    return nil, 2, "no player " .. tostring(pid)
  end
  local work, view = working.open(player)
  local resp, code, msg = operation(view, req, ts)
  resp = working.plain(resp)
  if code ~= nil and code ~= 0 then
    return resp, code, msg
  end
  handledPid, handledPlayer = pid, working.result(work)
  if not KeepAfterEncoding then
    KeepHandled(pid)
  end
  return resp
end

-- Keeps the record of the request just handled for the player.
function KeepHandled(pid)
  if handledPid == pid and handledPlayer ~= nil then
    player_store.put(pid, handledPlayer)
  end
  handledPid, handledPlayer = nil, nil
end
