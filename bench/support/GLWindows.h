#pragma once

#include <SDL.h>

#include <cstdint>

// Hidden windows on SDL's offscreen driver for the benchmarks that draw: GL 3.3 core contexts
// for our renderer and for hand-written GL, and SDL's own renderer on its OpenGL backend.
namespace vzbench {

struct GLWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    void makeCurrent() const { SDL_GL_MakeCurrent(window, context); }
};

struct SdlRendererWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // SDL's context is not ours to call into directly; its glFinish is looked up through SDL.
    void (*finish)() = nullptr;
};

// glibc's heap trimming slows the first GL context about twice: the program runs again with it
// off unless it already is. Call first thing in main.
void keepHeapUntrimmed(char** argv);

// Selects the offscreen driver and starts SDL's video; false (with SDL_GetError) when it cannot.
bool startVideo();
bool openCoreWindow(GLWindow& out, const char* title, int width, int height);
bool openSdlRenderer(SdlRendererWindow& out, const char* title, int width, int height);
void close(GLWindow& window);
void close(SdlRendererWindow& window);

// The ARGB pixel at (x, y) counted from the top of the current context's framebuffer.
uint32_t readPixel(int x, int y, int height);

} // namespace vzbench
