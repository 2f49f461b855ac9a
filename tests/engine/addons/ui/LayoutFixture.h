#pragma once

#include "engine/core/VzG.h"
#include "kit/Ref.h"
#include "kit/Trace.h"
#include "kit/Xml.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vztest {

// Layouts read on a 1280 by 720 game, over whatever the fixture Base sets up: their traces are
// kept in traces(), and layout elements are parsed from text. Everything is put back afterwards.
template <class Base = ::testing::Test> class LayoutTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        _width = vudizi::VzG::width;
        _height = vudizi::VzG::height;
        vudizi::VzG::width = 1280;
        vudizi::VzG::height = 720;
        _trace = vudizi::getTraceFunction();
        vudizi::setTraceFunction(keepTrace);
        traces().clear();
    }
    void TearDown() override {
        traces().clear();
        vudizi::setTraceFunction(_trace);
        vudizi::VzG::width = _width;
        vudizi::VzG::height = _height;
        Base::TearDown();
    }

    static std::vector<std::string>& traces() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void keepTrace(std::string_view message, const vudizi::SourceLocation&) {
        traces().emplace_back(message);
    }

    // The first element of the text, kept alive by the fixture.
    pugi::xml_node node(const std::string& text) {
        documents.push_back(vudizi::xml::parse(text, "test layout"));
        return documents.back()->first_child();
    }

    std::vector<std::shared_ptr<pugi::xml_document>> documents;

private:
    int32_t _width = 0;
    int32_t _height = 0;
    vudizi::TraceFunction _trace = nullptr;
};

// The same with an asset folder of the test's own as the assets' root, whose default library
// lists "assets": files are written first, then the library is loaded.
template <class Base = ::testing::Test> class LayoutAssetsTestOn : public LayoutTestOn<Base> {
protected:
    void SetUp() override {
        LayoutTestOn<Base>::SetUp();
        platform::Assets::reset();
        platform::Assets::setRoot(dir.path());
        write("manifest/default.json", R"({"name": "default", "rootPath": "assets"})");
    }
    void TearDown() override {
        platform::Assets::reset();
        LayoutTestOn<Base>::TearDown();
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
    static void loadAssets() { platform::Assets::loadLibrary("default"); }

    TempDir dir;
};

} // namespace vztest
