#include "platform/display/Font.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <benchmark/benchmark.h>

#include <string>

using platform::Font;
using platform::TextField;
using platform::TextFieldAutoSize;
using platform::TextFormat;
using vudizi::make;
using vudizi::Ref;

namespace {

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The play screen's score line: 40 characters, redrawn whenever the score changes.
std::string scoreLine(int score) {
    std::string s = "Score:" + std::to_string(1000000 + score) + " | Misses:12 | Acc:98.52%";
    s.resize(40, ' ');
    return s;
}

Ref<TextField> scoreField() {
    auto field = make<TextField>();
    field->set_defaultTextFormat(make<TextFormat>("DejaVu Sans", 20.0, 0xFFFFFFu));
    field->set_autoSize(TextFieldAutoSize::LEFT);
    return field;
}

// First use of a font at a size: every glyph is rasterised.
void BM_ScoreLineColdGlyphs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Font::clearRegistry();
        Font::registerFont(Font::fromFile(FONT));
        Ref<TextField> field = scoreField();
        state.ResumeTiming();
        field->set_text(scoreLine(0));
        benchmark::DoNotOptimize(field->bitmap().get());
    }
}
BENCHMARK(BM_ScoreLineColdGlyphs);

// The score changed: layout and pixels again, glyphs from the cache.
void BM_ScoreLineChanged(benchmark::State& state) {
    Font::clearRegistry();
    Font::registerFont(Font::fromFile(FONT));
    Ref<TextField> field = scoreField();
    int score = 0;
    for (auto _ : state) {
        field->set_text(scoreLine(++score % 1000));
        benchmark::DoNotOptimize(field->bitmap().get());
    }
}
BENCHMARK(BM_ScoreLineChanged);

// The per-frame case: the same text set again and measured; nothing is rebuilt.
void BM_ScoreLineUnchanged(benchmark::State& state) {
    Font::clearRegistry();
    Font::registerFont(Font::fromFile(FONT));
    Ref<TextField> field = scoreField();
    const std::string text = scoreLine(42);
    field->set_text(text);
    (void)field->bitmap();
    for (auto _ : state) {
        field->set_text(text);
        benchmark::DoNotOptimize(field->get_textWidth());
        benchmark::DoNotOptimize(field->bitmap().get());
    }
    state.counters["renders"] = field->renderCount();
}
BENCHMARK(BM_ScoreLineUnchanged);

} // namespace

BENCHMARK_MAIN();
