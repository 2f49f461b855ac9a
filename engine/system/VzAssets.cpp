#include "engine/system/VzAssets.h"

#include "platform/display/Graphics.h"
#include "platform/display/Sound.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace vudizi::system {

namespace {

struct LogoShape {
    uint32_t color;
    std::span<const std::pair<double, double>> points;
};

constexpr std::array<std::pair<double, double>, 9> GREEN = {
    {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}}};
constexpr std::array<std::pair<double, double>, 6> YELLOW = {
    {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}}};
constexpr std::array<std::pair<double, double>, 6> RED = {
    {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}}};
constexpr std::array<std::pair<double, double>, 6> BLUE = {
    {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}}};
constexpr std::array<std::pair<double, double>, 6> LIGHT_BLUE = {
    {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}}};

} // namespace

void VzAssets::drawLogo(platform::Graphics& graphics) {
    const std::array<LogoShape, 5> shapes = {
        {{0x00B922, GREEN}, {0xFFC132, YELLOW}, {0xF5274E, RED}, {0x3641FF, BLUE}, {0x04CDFB, LIGHT_BLUE}}};
    for (const LogoShape& shape : shapes) {
        graphics.beginFill(shape.color, 1);
        graphics.moveTo(shape.points[0].first, shape.points[0].second);
        for (std::size_t i = 1; i < shape.points.size(); ++i)
            graphics.lineTo(shape.points[i].first, shape.points[i].second);
        graphics.endFill();
    }
}

Ref<platform::Sound> VzAssets::getSound(const std::string& id) { return librarySound(id + ".ogg"); }

bool VzAssets::soundAssetExists(std::string_view id) {
    if (!soundLibrary.exists) return false;
    return soundLibrary.exists(id, "SOUND") || soundLibrary.exists(id, "MUSIC");
}

Ref<platform::Sound> VzAssets::librarySound(std::string_view id) {
    return soundLibrary.getSound ? soundLibrary.getSound(id) : nullptr;
}

void VzAssets::loadStream(const Ref<platform::Sound>& sound, std::string_view url) {
    if (soundLibrary.loadStream) soundLibrary.loadStream(sound, url);
}

} // namespace vudizi::system
