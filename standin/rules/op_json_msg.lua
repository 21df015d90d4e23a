-- A message for the rules and the server; answered with what it carried.
return function(player, req, ts)
  return { msg_id = req.msg_id, json = req.json }
end
