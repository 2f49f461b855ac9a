#pragma once

namespace vudizi {

enum class VzRenderMethod { DRAW_TILES, BLITTING };

} // namespace vudizi
