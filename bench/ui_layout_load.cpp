#include "bench/support/AllocationCounter.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/XmlNode.h"
#include "engine/addons/ui/interfaces/IEventGetter.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/core/VzG.h"
#include "kit/Trace.h"
#include "platform/display/Font.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUIRegion;
using vudizi::addons::ui::XmlAccess;
using vudizi::addons::ui::XmlNode;

// Builds a region for every "w" element, as a screen builds its own widgets.
class Owner : public vudizi::addons::ui::interfaces::IEventGetter {
public:
    void getEvent(const std::string&, const Dynamic&, const Dynamic&, const Dynamic&) override {}
    Dynamic getRequest(const std::string& name, const Dynamic&, const Dynamic& data,
                       const Dynamic&) override {
        if (name != "ui_get:w") return {};
        const pugi::xml_node node = data.getObjectAs<XmlNode>()->node();
        return Dynamic(
            make<VzUIRegion>(0, 0, node.attribute("w").as_double(10), node.attribute("h").as_double(10)));
    }
};

// A menu screen's layout of n widgets: a default and a definition merged into each, every widget
// placed and sized by formulas on the one before it, a size bound on every fourth, and a default
// mode that hides, changes and places some of them.
std::string layoutText(int n) {
    std::string text = "<data><default id='w' h='12'/><definition id='cell' w='40'/>"
                       "<mode id='compact' is_default='true'><hide id='w1,w3'/><change id='w2' width='30'/>"
                       "<position id='w4' x='w2.right+4'/></mode>";
    for (int i = 0; i < n; ++i) {
        const std::string id = "w" + std::to_string(i);
        text += "<w id='" + id + "' use_def='cell' tags='cells'";
        if (i > 0) {
            const std::string before = "w" + std::to_string(i - 1);
            text += " x='" + before + ".right+2' y='" + before + ".y' width='" + before + ".width'";
        }
        text += i % 4 == 0 ? "><min_size width='20' height='8'/></w>" : "/>";
    }
    return text + "</data>";
}

XmlAccess parse(const std::string& text) {
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(text.c_str());
    return {document, document->document_element()};
}

// The time this thread ran, which other programs sharing the machine do not stretch.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Load {
    double seconds = 0;
    long long allocations = 0;
    bool placed = false;
};

// One load of a freshly parsed document (loading consumes it), timed and counted.
Load timedLoad(Owner& owner, const std::string& text, Ref<VzUI>& ui) {
    const XmlAccess data = parse(text);
    Load result;
    const double start = threadSeconds();
    result.allocations = vzbench::measureAllocations([&] { ui = make<VzUI>(data, &owner); });
    result.seconds = threadSeconds() - start;
    return result;
}

Load loadOnce(Owner& owner, const std::string& text, int n) {
    Ref<VzUI> ui;
    Load result = timedLoad(owner, text, ui);
    const Ref<vudizi::VzSprite> last = ui->getAsset("w" + std::to_string(n - 1));
    result.placed = last && last->x > 0 && ui->get_currMode() == "compact" && !ui->getAsset("w1")->visible;
    ui->destroy();
    return result;
}

void setUpGame() {
    vudizi::VzG::width = 1280;
    vudizi::VzG::height = 720;
}

// A kind of layout the benchmarks load: how its text of n widgets is written, how one load of it
// is made and checked, and what a failed check says.
struct LayoutKind {
    std::string (*text)(int n);
    Load (*loadOnce)(Owner& owner, const std::string& text, int n);
    const char* notBuilt;
    const char* allocationsNotLinear;
    const char* timeNotLinear;
};

// Loads of the kind's layout of state.range(0) widgets, counted per widget.
void measureLoads(benchmark::State& state, const LayoutKind& kind) {
    Owner owner;
    const int n = static_cast<int>(state.range(0));
    const std::string text = kind.text(n);
    long long allocations = 0;
    for (auto _ : state) {
        const Load load = kind.loadOnce(owner, text, n);
        allocations += load.allocations;
        if (!load.placed) state.SkipWithError(kind.notBuilt);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["widgets"] = n;
    state.counters["allocs_per_widget"] = static_cast<double>(allocations) / iterations / n;
    state.counters["us_per_widget"] = benchmark::Counter(
        static_cast<double>(n) * iterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// What a growth check allows and looks at beside the loads' sizes.
struct Growth {
    int counts[3];
    // The largest relative distance of the third load's allocations from the line's.
    double allocationMargin;
    // A first load of the largest layout, before any is measured.
    bool warmUp;
    // Whether every measured load is checked as measureLoads checks it.
    bool checkEveryLoad;
};

// Loads of the three sizes: a straight line through the first two must predict the third, the
// allocations within the margin and the time within twice the line's.
void checkGrowth(benchmark::State& state, const LayoutKind& kind, const Growth& growth) {
    Owner owner;
    const int* counts = growth.counts;
    const std::string texts[3] = {kind.text(counts[0]), kind.text(counts[1]), kind.text(counts[2])};
    if (growth.warmUp) (void)kind.loadOnce(owner, texts[2], counts[2]);
    Load sums[3];
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const Load load = kind.loadOnce(owner, texts[i], counts[i]);
            if (growth.checkEveryLoad && !load.placed) state.SkipWithError(kind.notBuilt);
            sums[i].seconds += load.seconds;
            sums[i].allocations += load.allocations;
        }
    }
    const double steps = static_cast<double>(counts[2] - counts[1]) / (counts[1] - counts[0]);
    const auto predicted = [&](double first, double second) { return second + (second - first) * steps; };
    const double allocationsLine =
        predicted(static_cast<double>(sums[0].allocations), static_cast<double>(sums[1].allocations));
    const double secondsLine = predicted(sums[0].seconds, sums[1].seconds);
    const std::string largest = std::to_string(counts[2]);
    state.counters["allocs_" + largest + "_vs_line"] =
        static_cast<double>(sums[2].allocations) / allocationsLine;
    state.counters["time_" + largest + "_vs_line"] = sums[2].seconds / secondsLine;
    if (std::abs(static_cast<double>(sums[2].allocations) / allocationsLine - 1) > growth.allocationMargin)
        state.SkipWithError(kind.allocationsNotLinear);
    if (sums[2].seconds > secondsLine * 2) state.SkipWithError(kind.timeNotLinear);
}

const LayoutKind MENU{layoutText, loadOnce, "the layout was not built, placed and moded",
                      "the allocations of a load do not grow linearly with its widgets",
                      "the time of a load grows faster than its widgets"};

void BM_UILayoutLoad(benchmark::State& state) {
    setUpGame();
    measureLoads(state, MENU);
}
BENCHMARK(BM_UILayoutLoad)->RangeMultiplier(2)->Range(50, 800)->Unit(benchmark::kMicrosecond);

// Loads of 50, 100 and 800 widgets: the allocations exactly enough to show a fixed cost per
// widget, the time within a margin that leaves room for a noisy machine but not for a cost
// growing with n².
void BM_UILayoutLoadGrowsLinearly(benchmark::State& state) {
    setUpGame();
    checkGrowth(state, MENU, {{50, 100, 800}, 0.02, false, false});
}
BENCHMARK(BM_UILayoutLoadGrowsLinearly)->Unit(benchmark::kMillisecond);

// A settings screen of n widgets of every kind, in turn: buttons, toggle buttons, texts, input
// texts, check boxes and two-choice radio groups, each with a label, the check boxes and radio
// groups with a styled one; steppers, drop-downs, tab menus with a nested layout; sprites,
// nine-slices, boxes, lines, bars, regions and tile tests.
std::string widgetLayoutText(int n) {
    std::string text = "<data>";
    for (int i = 0; i < n; ++i) {
        const std::string id = "id='k" + std::to_string(i) + "' x='" + std::to_string(i % 10 * 90) + "' y='" +
                               std::to_string(i / 10 * 24) + "'";
        switch (i % 16) {
        case 0:
            text += "<button " + id + " label='Play " + std::to_string(i) + "' width='84' text_x='2'/>";
            break;
        case 1: text += "<button_toggle " + id + " label='Mute'/>"; break;
        case 2: text += "<text " + id + " text='Volume' size='12.7' width='80'/>"; break;
        case 3: text += "<input_text " + id + " text='42' filter='only_numeric' width='60'/>"; break;
        case 4:
            text += "<checkbox " + id + " label='Subtitles' checked='true'><text size='10'/></checkbox>";
            break;
        case 5:
            text += "<radio_group " + id +
                    "><text size='10'/><radio name='easy' label='Easy'/>"
                    "<radio name='hard' label='Hard'/></radio_group>";
            break;
        case 6: text += "<num_stepper " + id + " value='3' max='20'/>"; break;
        case 7:
            text += "<dropdown " + id +
                    "><data name='low' label='Low'/><data name='high' label='High'/></dropdown>";
            break;
        case 8:
            text += "<tab_menu " + id +
                    " width='160' height='80'><tab id='a' label='Audio'/><tab id='v' label='Video'/>"
                    "<group id='a'><region id='pad'/></group></tab_menu>";
            break;
        case 9: text += "<sprite " + id + " width='16' height='16' color='0xFF336699'/>"; break;
        case 10: text += "<chrome " + id + " width='80' height='20'/>"; break;
        case 11: text += "<box " + id + " width='80' height='20' thickness='2'/>"; break;
        case 12: text += "<line " + id + " width='80' height='1'/>"; break;
        case 13: text += "<bar " + id + " width='80' height='8' value='40'/>"; break;
        case 14: text += "<region " + id + " width='80' height='20'/>"; break;
        default: text += "<tile_test " + id + " width='40' height='20'/>";
        }
    }
    return text + "</data>";
}

Load loadWidgetsOnce(Owner& owner, const std::string& text, int n) {
    Ref<VzUI> ui;
    Load result = timedLoad(owner, text, ui);
    result.placed = ui->getAsset("k" + std::to_string(n - 1))->x > 0;
    for (int i = 0; i < n && result.placed; ++i) result.placed = ui->hasAsset("k" + std::to_string(i), false);
    ui->destroy();
    ui->cleanup();
    return result;
}

// The widgets measure and draw their labels: the fixed font every machine has.
struct WidgetFont {
    WidgetFont() {
        platform::Font::clearRegistry();
        platform::Font::registerFont(
            platform::Font::fromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }
    ~WidgetFont() { platform::Font::clearRegistry(); }
};

const LayoutKind SETTINGS{widgetLayoutText, loadWidgetsOnce, "the widgets were not all built and placed",
                          "the allocations of a widget load do not grow linearly with its widgets",
                          "the time of a widget load grows faster than its widgets"};

void BM_UIWidgetLayoutLoad(benchmark::State& state) {
    setUpGame();
    const WidgetFont font;
    measureLoads(state, SETTINGS);
}
BENCHMARK(BM_UIWidgetLayoutLoad)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Loads of 48, 96 and 192 widgets (whole rounds of the sixteen kinds), the allocations within 5 %.
// The allocations of one load depend by up to 4 % on the loads before it (the skin, glyph and
// point caches they leave behind; the same part at 12, 24, 48 and 96 widgets a step), which a
// cost growing with n² would exceed. A first load of the largest layout fills the glyph and skin
// caches that every later one reads.
void BM_UIWidgetLayoutLoadGrowsLinearly(benchmark::State& state) {
    setUpGame();
    const WidgetFont font;
    checkGrowth(state, SETTINGS, {{48, 96, 192}, 0.05, true, true});
}
BENCHMARK(BM_UIWidgetLayoutLoadGrowsLinearly)->Unit(benchmark::kMillisecond);

// How the regions of a layout stand: each on its own, all under one tag, or all in one group.
enum class Regions { Alone = 0, Tagged = 1, Grouped = 2 };

// A layout of n regions as a mod's file may hold them, one a line, each placed in a grid. The
// element budget takes 20,000 elements (a group is one); more are refused.
std::string regionLayoutText(int n, Regions regions) {
    std::string text = regions == Regions::Grouped ? "<data>\n<group id='cells'/>\n" : "<data>\n";
    for (int i = 0; i < n; ++i) {
        text += "<region id='r" + std::to_string(i) + "' x='" + std::to_string(i % 100 * 12) + "' y='" +
                std::to_string(i / 100 * 12) + "' width='10' height='10'";
        if (regions == Regions::Tagged) text += " tags='cells'";
        if (regions == Regions::Grouped) text += " group='cells'";
        text += "/>\n";
    }
    return text + "</data>";
}

// What the load traced, kept to tell a refusal from a load.
std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}
void keepTrace(std::string_view message, const vudizi::SourceLocation&) { traced().emplace_back(message); }

struct TraceCapture {
    vudizi::TraceFunction before = vudizi::getTraceFunction();
    TraceCapture() {
        traced().clear();
        vudizi::setTraceFunction(keepTrace);
    }
    ~TraceCapture() { vudizi::setTraceFunction(before); }
};

bool refusedTrace() {
    for (const std::string& line : traced())
        if (line.find("Layout refused") != std::string::npos) return true;
    return false;
}

// Loads of a layout of state.range(0) regions, standing as state.range(1) says: one that fits the
// element budget is built whole, one past it is refused and leaves the layout empty.
void BM_UIRegionLayoutLoad(benchmark::State& state) {
    setUpGame();
    Owner owner;
    const auto regions = static_cast<Regions>(state.range(1));
    const int elements = static_cast<int>(state.range(0)) + (regions == Regions::Grouped ? 1 : 0);
    const int n = static_cast<int>(state.range(0));
    const bool refused = elements > 20000;
    const std::string text = regionLayoutText(n, regions);
    for (auto _ : state) {
        const TraceCapture capture;
        Ref<VzUI> ui;
        (void)timedLoad(owner, text, ui);
        // The screen region and the regions (or their group), or nothing.
        const std::size_t members = regions == Regions::Grouped ? 2 : std::size_t(n) + 1;
        const Ref<vudizi::VzSprite> last = ui->getAsset("r" + std::to_string(n - 1));
        const bool built =
            refused ? refusedTrace() && ui->get_length() == 0
                    : !refusedTrace() && std::size_t(ui->get_length()) == members && last && last->y > 0;
        ui->destroy();
        if (!built) state.SkipWithError(refused ? "the layout was not refused" : "the layout was not built");
    }
    state.counters["regions"] = n;
}
BENCHMARK(BM_UIRegionLayoutLoad)
    ->Args({20000, 0})
    ->Args({19999, 2})
    ->Args({200000, 0})
    ->Args({100000, 1})
    ->Args({200000, 2})
    ->ArgNames({"regions", "stand"})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
