#pragma once

#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/core/VzG.h"
#include "kit/Trace.h"
#include "kit/Xml.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "tests/common/TempDir.h"
#include "tests/engine/addons/ui/WidgetFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vztest {

// Widget loaders called on layout elements of a 1280 by 720 game, with an asset folder holding
// "skin" (20 by 20), "strip" (40 by 60, three looks of 20 stacked) and "mark" (8 by 8). Traces
// are swallowed: a loader's notes about missing images are not what these tests look at.
class ElementLoadersTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        _width = vudizi::VzG::width;
        _height = vudizi::VzG::height;
        vudizi::VzG::width = 1280;
        vudizi::VzG::height = 720;
        _trace = vudizi::getTraceFunction();
        vudizi::setTraceFunction([](std::string_view, const vudizi::SourceLocation&) {});
        platform::Assets::reset();
        platform::Assets::setRoot(dir.path());
        writePng("assets/gfx/skin.png", vudizi::make<platform::BitmapData>(20, 20, true, 0xFFFF0000u));
        writePng("assets/gfx/strip.png", vudizi::make<platform::BitmapData>(40, 60, true, 0xFF00FF00u));
        writePng("assets/gfx/mark.png", vudizi::make<platform::BitmapData>(8, 8, true, 0xFF0000FFu));
        write("manifest/default.json", R"({"name": "default", "rootPath": "assets"})");
        platform::Assets::loadLibrary("default");
        ui = vudizi::make<vudizi::addons::ui::VzUI>();
    }
    void TearDown() override {
        ui->destroy();
        ui = nullptr;
        platform::Assets::reset();
        vudizi::setTraceFunction(_trace);
        vudizi::VzG::width = _width;
        vudizi::VzG::height = _height;
        WidgetTest::TearDown();
    }
    void write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void writePng(const std::string& relative, const vudizi::Ref<platform::BitmapData>& bitmap) {
        const std::vector<uint8_t> bytes = bitmap->encodePNG();
        write(relative, std::string(bytes.begin(), bytes.end()));
    }
    pugi::xml_node node(const std::string& text) {
        documents.push_back(vudizi::xml::parse(text, "test layout"));
        return documents.back()->first_child();
    }
    // Destroyed with the test.
    template <class T> vudizi::Ref<T> as(const vudizi::Ref<vudizi::VzSprite>& widget) {
        if (widget) made.push_back(widget);
        return vudizi::Ref<T>(dynamic_cast<T*>(widget.get()));
    }

    TempDir dir;
    vudizi::Ref<vudizi::addons::ui::VzUI> ui;
    std::vector<std::shared_ptr<pugi::xml_document>> documents;

private:
    int32_t _width = 0;
    int32_t _height = 0;
    vudizi::TraceFunction _trace = nullptr;
};

} // namespace vztest
