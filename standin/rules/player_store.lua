-- The loaded player records, by player id.
local player_store = {}
local players = {}

function player_store.get(pid)
  return players[pid]
end

function player_store.put(pid, player)
  players[pid] = player
end

-- Only tables are descended into: a call per scalar would be most of the copy's cost.
local function copyTable(value)
  local result = {}
  for k, v in pairs(value) do
    if type(v) == "table" then
      v = copyTable(v)
    end
    result[k] = v
  end
  return result
end

-- The rules library's native copy does the same walk without the interpreter, when it is there.
local nativeCopy = NativeCopy

function player_store.copy(value)
  if type(value) ~= "table" then
    return value
  end
  if nativeCopy ~= nil then
    return nativeCopy(value)
  end
  return copyTable(value)
end

return player_store
