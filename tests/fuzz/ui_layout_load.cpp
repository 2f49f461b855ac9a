#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/XmlNode.h"
#include "engine/addons/ui/interfaces/IEventGetter.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/core/VzG.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Error.h"
#include "kit/Trace.h"
#include "kit/Xml.h"
#include "platform/display/Assets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A layout file comes from a mod: whatever it holds, loading it (its injections, includes,
// definitions, conditions, modes, formulas, every kind of widget element and the second pass)
// ends, and only with the kit's own errors; what passes a budget is refused by the load itself.
// The layout may inject three files of its own: one that injects itself, and two that inject
// each other.
namespace {

using vudizi::Dynamic;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUIRegion;
using vudizi::addons::ui::XmlAccess;
using vudizi::addons::ui::XmlNode;

// Builds a region for every element the layout engine does not know, sized by the element.
class Owner : public vudizi::addons::ui::interfaces::IEventGetter {
public:
    void getEvent(const std::string&, const Dynamic&, const Dynamic&, const Dynamic&) override {}
    Dynamic getRequest(const std::string& name, const Dynamic&, const Dynamic& data,
                       const Dynamic&) override {
        if (!name.starts_with("ui_get:")) return {};
        const XmlNode* node = data.getObjectAs<XmlNode>();
        if (!node) return {};
        const pugi::xml_node element = node->node();
        return Dynamic(vudizi::make<VzUIRegion>(0, 0, element.attribute("w").as_double(10),
                                                element.attribute("h").as_double(10)));
    }
};

std::filesystem::path assetRoot;

void removeAssets() {
    std::error_code ignored;
    std::filesystem::remove_all(assetRoot, ignored);
}

void quiet(std::string_view, const vudizi::SourceLocation&) {}

void setUp() {
    vudizi::VzG::width = 1280;
    vudizi::VzG::height = 720;
    vudizi::setTraceFunction(quiet);
    // Bitmap sides are left at the engine's limit: the layout's bitmap budget, not a smaller
    // limit, keeps an input from asking for gigabytes.
    assetRoot = std::filesystem::temp_directory_path() / ("fuzz_ui_layout_load_" + std::to_string(getpid()));
    std::filesystem::create_directories(assetRoot / "assets/xml");
    std::filesystem::create_directories(assetRoot / "manifest");
    std::atexit(removeAssets);
    std::ofstream(assetRoot / "manifest/default.json") << R"({"name": "default", "rootPath": "assets"})";
    std::ofstream(assetRoot / "assets/xml/self.xml")
        << R"(<data><w id="s" w="5"/><inject id="self"/></data>)";
    std::ofstream(assetRoot / "assets/xml/a.xml")
        << R"(<data><w id="a"/><inject id="b"/><include id="b"/></data>)";
    std::ofstream(assetRoot / "assets/xml/b.xml")
        << R"(<data><definition id="d" w="7"/><default id="w" h="3"/><w id="b"/><inject id="a"/></data>)";
    platform::Assets::reset();
    platform::Assets::setRoot(assetRoot);
    platform::Assets::loadLibrary("default");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = (setUp(), true);
    (void)ready;
    static Owner owner;
    const std::string text(reinterpret_cast<const char*>(data), size);
    XmlAccess layout;
    try {
        std::shared_ptr<const pugi::xml_document> document = vudizi::xml::parse(text, "fuzz layout");
        pugi::xml_node root = document->document_element();
        if (!root) return 0;
        layout = {std::move(document), root};
    } catch (const vudizi::Error&) {
        return 0;
    }
    const vudizi::Ref<VzUI> ui = vudizi::make<VzUI>(XmlAccess{}, &owner);
    try {
        ui->load(layout);
        ui->setMode("edit");
        ui->showThing("*", false);
    } catch (const vudizi::Error&) {
    }
    ui->destroy();
    // The graphics of one layout (boxes, bars, nine-slices) are not the next one's.
    ui->cleanup();
    if (vudizi::VzG::bitmap) vudizi::VzG::bitmap->clearCache();
    vudizi::addons::ui::VzUI9SliceSprite::resetCaches();
    return 0;
}
