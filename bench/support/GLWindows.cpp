/*
 * Prepares the process and SDL for offscreen drawing, then opens and closes hidden windows that
 * carry either a GL 3.3 core context or SDL's own renderer. Video has to be started before a
 * window is opened. A failed open leaves what it had already made in out, so close must still be
 * called on it.
 */
#include "bench/support/GLWindows.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vzbench {

void keepHeapUntrimmed(char** argv) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    // Also ends the restart: the second run finds the value set below and returns.
    if (tunables && std::strstr(tunables, "trim_threshold")) return;
    setenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=1073741824", 1);
    // glibc reads its tunables at process start, hence the exec. It returns only on failure, and
    // the program then carries on with trimming unchanged.
    execv("/proc/self/exe", argv);
}

bool startVideo() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    return SDL_Init(SDL_INIT_VIDEO) == 0;
}

bool openCoreWindow(GLWindow& out, const char* title, int width, int height) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    out.window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!out.window) return false;
    out.context = SDL_GL_CreateContext(out.window);
    if (!out.context) return false;
    SDL_GL_SetSwapInterval(0);
    return true;
}

bool openSdlRenderer(SdlRendererWindow& out, const char* title, int width, int height) {
    // SDL's GL renderer wants a compatibility context of its own.
    SDL_GL_ResetAttributes();
    out.window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!out.window) return false;
    out.renderer = SDL_CreateRenderer(out.window, -1, SDL_RENDERER_ACCELERATED);
    if (!out.renderer) return false;
    out.finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    return out.finish != nullptr;
}

void close(GLWindow& window) {
    if (window.context) SDL_GL_DeleteContext(window.context);
    if (window.window) SDL_DestroyWindow(window.window);
    // Nulled handles make a second close do nothing.
    window = {};
}

void close(SdlRendererWindow& window) {
    if (window.renderer) SDL_DestroyRenderer(window.renderer);
    if (window.window) SDL_DestroyWindow(window.window);
    window = {};
}

uint32_t readPixel(int x, int y, int height) {
    uint32_t pixel = 0;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL counts rows from the bottom: with height 720, y = 0 reads row 719. This format and type
    // pack the pixel as 0xAARRGGBB.
    glReadPixels(x, height - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
    return pixel;
}

} // namespace vzbench
