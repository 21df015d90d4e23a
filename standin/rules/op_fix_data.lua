-- Brings a loaded record up to the rules' expectations; nothing to mend yet.
return function(player, req, ts)
  player.warehouse = player.warehouse or { trees = {} }
  return {}
end
