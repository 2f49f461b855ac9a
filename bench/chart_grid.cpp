#include "bench/support/AllocationCounter.h"
#include "engine/core/VzG.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/SmallObjects.h"
#include "kit/Trace.h"
#include "source/editor/ChartingState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Section.h"
#include "source/rhythm/Song.h"
#include "tests/source/play/PlayStateHarness.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using game::ChartingState;
using game::Note;
using game::NoteEntry;
using gametest::PlayStateHarness;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

// Half a frame at 60 frames per second: a rebuild must leave the frame the other half.
constexpr double GOAL_MS = 1000.0 / 60 / 2;
constexpr int REBUILDS = 1000;

void quiet(std::string_view, const vudizi::SourceLocation&) {}

// The small-object cache's blocks are the system's own, held whole: counted here too.
std::size_t heapInUse() { return mallinfo2().uordblks; }

// The chart editor's members over the test harness's game and assets, showing one section of
// `steps` steps at 150 BPM with `notes` notes spread over it in all eight lanes, every other one
// held for one to four steps.
struct Editor {
    PlayStateHarness harness;
    Ref<ChartingState> editor;

    Editor(int32_t steps, int32_t notes) {
        vudizi::setTraceFunction(&quiet);
        // The game draws through GL, in the tile method: sprites keep no frame bitmaps of their own.
        VzG::renderBlit = false;
        VzG::renderTile = true;
        editor = make<ChartingState>();
        editor->curRenderedNotes = make<vudizi::group::VzTypedGroup<Note>>();
        editor->curRenderedSustains = make<vudizi::group::VzTypedGroup<vudizi::VzSprite>>();
        editor->add(editor->curRenderedNotes);
        editor->add(editor->curRenderedSustains);
        auto section = make<game::Section>(steps);
        const double span = 100.0 * steps;
        for (int32_t i = 0; i < notes; ++i)
            section->sectionNotes.emplace_back(span * i / notes, i % 8, i % 2 ? 100.0 * (1 + i % 4) : 0.0);
        editor->_song = make<game::Song>(std::optional<std::string>("Bench"),
                                         std::vector<Ref<game::Section>>{section}, 150.0);
        editor->updateGrid();
    }
    ~Editor() {
        editor->destroy();
        editor = nullptr;
        vudizi::setTraceFunction(nullptr);
    }
};

void BM_UpdateGrid(benchmark::State& state) {
    const auto steps = static_cast<int32_t>(state.range(0));
    const auto notes = static_cast<int32_t>(state.range(1));
    Editor run(steps, notes);
    ChartingState& editor = *run.editor;

    // Flat over many rebuilds: the screen's members, the sprites shown and the graphics cached;
    // and the heap, so that no rebuild keeps anything of the one before.
    const std::size_t members = editor.members.size();
    const std::size_t cached = VzG::bitmap->_cache.size();
    const vudizi::SmallObjects& objects = vudizi::SmallObjects::engine();
    for (int i = 0; i < 20; ++i) editor.updateGrid();
    const std::size_t heap = heapInUse();
    const std::size_t held = objects.heldBlocks();
    for (int i = 0; i < REBUILDS; ++i) editor.updateGrid();
    const double heapGrowth = double(heapInUse()) - double(heap);
    if (objects.heldBlocks() > held) state.SkipWithError("the small-object cache grew over the rebuilds");
    if (editor.members.size() != members) state.SkipWithError("the screen's members grew");
    if (VzG::bitmap->_cache.size() != cached) state.SkipWithError("the graphics cache grew");
    if (editor.curRenderedNotes->members.size() != std::size_t(notes))
        state.SkipWithError("not one sprite per note");
    if (editor.curRenderedSustains->members.size() != std::size_t(notes / 2))
        state.SkipWithError("not one bar per held note");
    if (!editor.gridBG || editor.gridBG->height != 40.0 * steps)
        state.SkipWithError("the grid is not the section's");
    // Allow the allocator's own bookkeeping, not a rebuild's worth of sprites.
    if (heapGrowth > 256 * 1024) state.SkipWithError("the heap grew over the rebuilds");

    long long allocations = 0;
    const uint64_t reusedBefore = objects.reusedBlocks();
    double slowestMs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        allocations += vzbench::measureAllocations([&] { editor.updateGrid(); });
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        slowestMs = std::max(slowestMs, ms);
        totalMs += ms;
    }
    const double meanMs = totalMs / double(state.iterations());
    state.counters["mean_ms"] = meanMs;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["allocs_per_rebuild"] = double(allocations) / double(state.iterations());
    state.counters["allocs_per_note"] = double(allocations) / double(state.iterations()) / double(notes);
    // Objects made in blocks the cache took back: no system allocation, but one all the same.
    state.counters["reused_blocks_per_note"] =
        double(objects.reusedBlocks() - reusedBefore) / double(state.iterations()) / double(notes);
    state.counters["cached_blocks"] = double(objects.heldBlocks());
    state.counters["heap_growth_bytes_over_1000"] = heapGrowth;
    state.counters["members"] = double(editor.members.size());
    state.counters["graphics"] = double(VzG::bitmap->_cache.size());
    // The figure goes into the message: a failed run reports no counters.
    if (meanMs > GOAL_MS)
        state.SkipWithError(("a rebuild takes more than half a 60 Hz frame: " + std::to_string(meanMs) +
                             " ms, " + std::to_string(allocations / state.iterations()) + " allocations")
                                .c_str());
}

} // namespace

BENCHMARK(BM_UpdateGrid)->Args({999, 2000})->Args({16, 2000})->Args({16, 32})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
