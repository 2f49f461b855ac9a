local function wrapped() return coroutine.wrap(wrapped)() end
local function resumed() return coroutine.resume(coroutine.create(resumed)) end
local function replaced(s) return (("ab"):gsub(".", replaced)) end
function start(song) pcall(wrapped) end
function update(elapsed) pcall(resumed) end
function stepHit(step) replaced("x") end
