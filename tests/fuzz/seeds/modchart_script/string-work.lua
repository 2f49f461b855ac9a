function start(song)
    string.find(string.rep("a", 5000), string.rep("a*", 20) .. "b")
end
function update(elapsed)
    local s = string.rep("a", 2 ^ 24)
    while true do s:find("b", 1, true) end
end
function stepHit(step)
    string.gsub(string.rep("a", 3000), string.rep("a-", 12) .. "b", "")
end
