function update(elapsed)
    xpcall(function() while true do end end, function() while true do end end)
end
