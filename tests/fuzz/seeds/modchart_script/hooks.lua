function update(e) cameraAngle = e * 10 t = {1, 2, {a = "x"}} end
function stepHit(s) return s .. "" end
