#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/core/VzG.h"
#include "kit/Numbers.h"
#include "kit/Xml.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Sizes and positions in layouts are text written by modders: numbers, percentages, points,
// references to other widgets with an arithmetic tail, spans between two of them. Any text must
// give a number or the default, and the number must survive the trip to an integer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using vudizi::addons::ui::VzUI;
    using vudizi::addons::ui::VzUIRegion;
    static const vudizi::Ref<VzUI> ui = [] {
        vudizi::VzG::width = 1280;
        vudizi::VzG::height = 720;
        vudizi::Ref<VzUI> made = vudizi::make<VzUI>();
        (void)made->addAsset(vudizi::make<VzUIRegion>(10, 20, 100, 50), "back");
        (void)made->addAsset(vudizi::make<VzUIRegion>(200, 30, 40, 60), "front");
        const auto layout =
            vudizi::xml::parse(R"(<layout><point_size x="2" y="3"/></layout>)", "fuzz layout");
        made->_loadPointSize(layout->first_child());
        return made;
    }();
    if (size == 0) return 0;
    static constexpr std::array<std::string_view, 6> TARGETS = {"w", "h", "scale", "x", "", "height"};
    const std::string_view target = TARGETS[data[0] % TARGETS.size()];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    (void)vudizi::num::truncInt(ui->_getDataSize(target, text, -1));
    (void)vudizi::num::roundInt(ui->_getStretch(data[0] & 1, target, text));
    (void)vudizi::num::floorInt(ui->getAssetProperty(data[0] & 3, target, text));
    if (const auto operation = ui->_getOperation(text))
        (void)vudizi::num::ceilInt(VzUI::_doOperation(1e308, operation->op, operation->number));
    return 0;
}
