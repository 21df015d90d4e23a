-- Answers with the request's text.
return function(player, req, ts)
  return { msg = req.msg }
end
