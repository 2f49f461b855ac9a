#include "tests/common/TempDir.h"

#ifdef VZ_TEST_SOUND_DEVICE
#include "platform/display/SoundSystem.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>

// Tests never touch the user's folders or devices: saves go to a temporary data folder, video
// to SDL's dummy driver (rendering tests pick the offscreen one), sound into OpenAL's null device.
int main(int argc, char** argv) {
    vztest::TempDir home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    setenv("HOME", home.path().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
#ifndef VZ_WINDOW_TESTS
    unsetenv("DISPLAY");
#endif
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef VZ_TEST_SOUND_DEVICE
    // A device still open at exit is reported by the sound library on every run.
    platform::SoundSystem::shutdown();
#endif
    return result;
}
