#include "engine/system/debug/console/ConsoleUtil.h"
#include "kit/Error.h"

#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Any text typed into the console: it evaluates or fails with an Error, never crashes or hangs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using vudizi::Dynamic;
    using vudizi::system::debug::console::ConsoleUtil;
    // Values that hold one another (obj.z = obj) are never freed, as values shared by counting
    // are not; that is no leak of the code under test.
    const __lsan::ScopedDisabler cyclesStay;
    ConsoleUtil::init();
    auto record = Dynamic::record();
    record.getRecord()->set("x", Dynamic(1));
    ConsoleUtil::registerObject("obj", record);
    ConsoleUtil::registerObject("list", Dynamic::array({Dynamic(1), Dynamic("a")}));
    ConsoleUtil::registerFunction("echo", Dynamic::function([](std::span<const Dynamic> args) {
                                      return args.empty() ? Dynamic() : args.front();
                                  }));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)ConsoleUtil::runCommand(text);
    } catch (const vudizi::Error&) {
    }
    return 0;
}
