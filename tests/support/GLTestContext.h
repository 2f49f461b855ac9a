#pragma once

#include <SDL.h>

namespace vztest {

// One hidden 256 by 256 SDL window with a GL 3.3 core context (stencil included) on the
// offscreen driver, made on first use and kept for the whole test process: destroying it
// unloads Mesa's driver, after which the leak checker can no longer tell the driver's own
// allocations (suppressed) from ours. Without a context shared() throws, so a rendering test
// fails rather than passing on nothing. SDL's video stays on the offscreen driver from then on,
// so a window a later test opens is made there too (with GL), whatever the environment says.
class GLTestContext {
public:
    static constexpr int kSize = 256;

    static GLTestContext& shared();

    [[nodiscard]] SDL_Window* window() const { return _window; }

private:
    GLTestContext();

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

} // namespace vztest
