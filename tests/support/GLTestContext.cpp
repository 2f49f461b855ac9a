#include "tests/support/GLTestContext.h"

#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vztest {

GLTestContext& GLTestContext::shared() {
    static GLTestContext* context = new GLTestContext();
    SDL_GL_MakeCurrent(context->_window, context->_context);
    return *context;
}

GLTestContext::GLTestContext() {
    // Only for the driver's start: the process's other tests (and the programs they start) see
    // the environment they were given. SDL keeps the driver it chose, and so does Mesa.
    ScopedEnvironment env;
    env.set("SDL_VIDEODRIVER", "offscreen");
    env.unset("DISPLAY");
    // llvmpipe rasterises on this thread: its worker threads, still parked at exit, can
    // crash the leak checker while it stops the world.
    if (!std::getenv("LP_NUM_THREADS")) env.set("LP_NUM_THREADS", "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    _window = SDL_CreateWindow("test", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!_window) throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    _context = SDL_GL_CreateContext(_window);
    if (!_context) throw std::runtime_error(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
    SDL_GL_SetSwapInterval(0);
}

} // namespace vztest
