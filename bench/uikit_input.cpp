#include "bench/support/AllocationCounter.h"
#include "engine/addons/ui/VzInputText.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "platform/display/Font.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::addons::ui::VzInputText;

// What a press on the long field may cost beyond the same press on the short one.
constexpr double ALLOWED_EXTRA_US = 5.0;
constexpr int PRESSES = 200;
constexpr double MAX_EXTRA_ALLOCS = 8;

void keyDown(int32_t keyCode, int32_t charCode) {
    platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, true, false, charCode, keyCode);
    VzG::get_stage()->dispatchEvent(e);
}

// PRESSES key presses on the focused field, typing "x" and taking it back with Backspace in
// turn; false when the text did not come back as it was.
bool pressKeys(VzInputText& field, const std::string& text, double& seconds, long long& allocations) {
    field.set_hasFocus(true);
    bool same = true;
    const auto start = std::chrono::steady_clock::now();
    allocations += vzbench::measureAllocations([&] {
        for (int i = 0; i < PRESSES / 2; ++i) {
            keyDown('X', 'x');
            keyDown(8, 0);
        }
    });
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    same = field.text == text && field.caretIndex == static_cast<int32_t>(text.size());
    field.set_hasFocus(false);
    return same;
}

// Typing at the end of a field of 10,000 characters against one of 10: the caret sits at the end,
// as after the click that gives the focus. Both fields are as wide as the 10 characters: the long
// one, scrolled to its end, then shows as many glyphs as the short one. In a wider box the long
// text would fill it and the short one not, and the difference would be that of drawing more
// glyphs, which any text filling the box costs; what is measured is the cost of the length.
void BM_KeyPressLongAgainstShortField(benchmark::State& state) {
    platform::Font::clearRegistry();
    const char* sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(sans)) {
        state.SkipWithError("fonts-dejavu-core is missing");
        return;
    }
    platform::Font::registerFont(platform::Font::fromFile(sans));
    VzG::staticInit();
    auto stage = make<platform::Stage>(320, 200);
    auto game = make<vudizi::VzGame>(320, 200, nullptr, 1.0, 120, 120, true);
    game->getTimer = [] { return 0; };
    stage->addChild(game);

    const std::string shortText(10, 'a');
    const std::string longText(10000, 'a');
    // The short text and the text field's 2-pixel gutter on either side.
    auto probe = make<VzInputText>(0, 0, 150, shortText, 8);
    const double width = std::ceil(probe->textField->get_textWidth()) + 4;
    probe->destroy();
    auto shortField = make<VzInputText>(0, 0, width, shortText, 8);
    auto longField = make<VzInputText>(0, 20, width, longText, 8);
    double shortSeconds = 0, longSeconds = 0;
    long long shortAllocations = 0, longAllocations = 0;
    // What the long field's presses took beyond the short one's in each round: the two run back
    // to back, and the middle of these is what a press costs more, whatever the other work on a
    // shared machine did to a few rounds.
    std::vector<double> extraSeconds;
    bool same = true;
    for (auto _ : state) {
        const double shortBefore = shortSeconds, longBefore = longSeconds;
        same = pressKeys(*shortField, shortText, shortSeconds, shortAllocations) && same;
        same = pressKeys(*longField, longText, longSeconds, longAllocations) && same;
        extraSeconds.push_back((longSeconds - longBefore) - (shortSeconds - shortBefore));
    }
    const double presses = static_cast<double>(state.iterations()) * PRESSES;
    const double shortUs = shortSeconds / presses * 1e6;
    const double longUs = longSeconds / presses * 1e6;
    std::nth_element(extraSeconds.begin(), extraSeconds.begin() + extraSeconds.size() / 2,
                     extraSeconds.end());
    const double extraUs = extraSeconds.empty() ? 0 : extraSeconds[extraSeconds.size() / 2] / PRESSES * 1e6;
    state.counters["short_us"] = shortUs;
    state.counters["long_us"] = longUs;
    state.counters["extra_us"] = extraUs;
    state.counters["short_allocs"] = static_cast<double>(shortAllocations) / presses;
    state.counters["long_allocs"] = static_cast<double>(longAllocations) / presses;
    // The figures stay readable when a check below fails.
    std::fprintf(stderr,
                 "key press: %.2f us on 10 characters, %.2f us on 10,000, %.2f us more in the middle "
                 "round; allocations %.1f and %.1f\n",
                 shortUs, longUs, extraUs, static_cast<double>(shortAllocations) / presses,
                 static_cast<double>(longAllocations) / presses);
    if (!same) state.SkipWithError("typing and taking back did not give the text back");
    // The caret at the end keeps the long field scrolled there, showing what the short one shows.
    if (longField->textField->get_scrollH() == 0 ||
        longField->textField->get_scrollH() != longField->textField->get_maxScrollH())
        state.SkipWithError("the long field is not scrolled to its end");
    if (extraUs > ALLOWED_EXTRA_US)
        state.SkipWithError(
            "a press on the long field costs more than a few microseconds over the short one");
    // Copies of a long text take the heap where a short one fits in the string itself: a few a
    // press, never a number that grows with the text.
    if (longAllocations > shortAllocations + static_cast<long long>(MAX_EXTRA_ALLOCS * presses))
        state.SkipWithError("a press on the long field allocates more than a few more times "
                            "than on the short one");

    shortField->destroy();
    longField->destroy();
    if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
    stage->removeChild(game);
    VzG::staticInit();
    platform::Font::clearRegistry();
}
BENCHMARK(BM_KeyPressLongAgainstShortField)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
