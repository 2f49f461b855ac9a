shared = {}
for i = 1, 40 do shared = {shared, shared, shared, shared} end
cameraAngle = shared
followXOffset = {}
followXOffset.self = followXOffset
showOnlyStrums = 0 / 0
function update(elapsed)
    pcall(setActorX, shared, "boyfriend")
    pcall(setActorX, followXOffset, "boyfriend")
    pcall(tweenPos, "boyfriend", 1, 2, 0 / 0)
    pcall(setCamZoom, 1 / 0)
end
