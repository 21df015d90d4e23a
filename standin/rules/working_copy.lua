-- The working copy of a player record that one operation changes. The operation sees views of
-- the record's tables and uses them as the tables themselves (index, assign, pairs, ipairs, #);
-- the record itself is never written. A table is copied the first time the operation writes into
-- it, and so is every table on its path from the record's root, so the new record shares every
-- table the operation left alone. Keeping the result is taking the new root; dropping it costs
-- nothing, and the old record stays exactly as it was, the order of its keys included.
--
-- Writing through a view whose table the operation has meanwhile replaced in its parent changes
-- only that detached table, as with plain tables. Tables the operation stores into the record are
-- its own from then on and are written in place.
--
-- The rules library does the same natively (NativeWorking) when it is there.
if NativeWorking ~= nil then
  return NativeWorking
end

local working = {}

local shallowCopy
if NativeCopy ~= nil then
  shallowCopy = function(t)
    return NativeCopy(t, 1)
  end
else
  shallowCopy = function(t)
    local copy = {}
    for k, v in next, t do
      copy[k] = v
    end
    return copy
  end
end

-- Private keys of a view: its table, its parent's view, its key in the parent, the operation.
local TABLE, PARENT, KEY, WORK = {}, {}, {}, {}
local View = {}

local function isView(value)
  return getmetatable(value) == View
end

local function viewOf(work, t, parent, key)
  local view = work.views[t]
  if view == nil then
    view = setmetatable({ [TABLE] = t, [PARENT] = parent, [KEY] = key, [WORK] = work }, View)
    work.views[t] = view
  end
  return view
end

-- The table the view stands for, copied first when it still belongs to the old record.
local function own(view)
  local t = view[TABLE]
  local work = view[WORK]
  if work.owned[t] then
    return t
  end
  local copy = shallowCopy(t)
  work.owned[copy] = true
  work.views[copy] = view
  view[TABLE] = copy
  local parent = view[PARENT]
  if parent == nil then
    work.root = copy
  else
    local into = own(parent)
    if into[view[KEY]] == t then
      into[view[KEY]] = copy
    end
  end
  return copy
end

-- What is stored for `value`: a view's table, and a table of the operation's own with the views
-- inside it replaced by their tables; the operation's tables are written in place later.
local function stored(work, value)
  if type(value) ~= "table" then
    return value
  end
  if isView(value) then
    return value[TABLE]
  end
  if not work.owned[value] then
    work.owned[value] = true
    for k, v in next, value do
      if type(v) == "table" then
        value[k] = stored(work, v)
      end
    end
  end
  return value
end

View.__index = function(view, key)
  local value = view[TABLE][key]
  if type(value) ~= "table" then
    return value
  end
  local work = view[WORK]
  return work.views[value] or viewOf(work, value, view, key)
end

View.__newindex = function(view, key, value)
  local work = view[WORK]
  value = stored(work, value)
  if view[TABLE][key] == value then
    return
  end
  own(view)[key] = value
end

View.__len = function(view)
  return #view[TABLE]
end

-- Walks the keys the table had when the walk began, each with its value now; a key cleared in the
-- walk is skipped, as next does.
View.__pairs = function(view)
  local walked = view[TABLE]
  local work = view[WORK]
  local key
  return function()
    local value
    repeat
      key = next(walked, key)
      if key == nil then
        return nil
      end
      value = view[TABLE][key]
    until value ~= nil
    if type(value) == "table" then
      value = viewOf(work, value, view, key)
    end
    return key, value
  end, view, nil
end

-- Starts an operation's work on `record`; returns the work and the view of the record.
function working.open(record)
  local work = { views = {}, owned = {}, root = record }
  return work, viewOf(work, record, nil, nil)
end

-- The record with the operation's changes.
function working.result(work)
  return work.root
end

-- Replaces the views inside an operation's answer by the tables they stand for, so that the
-- answer reads as plain tables; an answer nested deeper than any message is left to the encoder
-- to refuse. Returns the answer.
local kAnswerDepth = 40

local function plain(value, depth)
  if isView(value) then
    return value[TABLE]
  end
  if depth < kAnswerDepth then
    for k, v in next, value do
      if type(v) == "table" then
        value[k] = plain(v, depth + 1)
      end
    end
  end
  return value
end

function working.plain(value)
  if type(value) ~= "table" then
    return value
  end
  return plain(value, 0)
end

return working
