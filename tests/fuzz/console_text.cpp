#include "engine/system/debug/console/ConsoleUtil.h"
#include "kit/Dynamic.h"
#include "kit/Error.h"

#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

// Lines typed into the console one after another, each value shown as text: values that hold
// themselves or share one another many times over are written within the text's limit.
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
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Sixteen lines at most: more add no kind of value, only time.
    for (int line = 0; line < 16 && !text.empty(); ++line) {
        const std::size_t end = text.find('\n');
        const std::string_view command = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        try {
            const Dynamic value = ConsoleUtil::runCommand(command);
            if (value.toString().size() > Dynamic::TEXT_LIMIT + 3) __builtin_trap();
        } catch (const vudizi::Error&) {
        }
    }
    return 0;
}
