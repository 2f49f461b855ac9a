/*
 * Finds sounds and bitmaps by asking an asset source first and falling back to EmbeddedResources
 * when that source has nothing. For sounds the source is the soundLibrary hook, or the display kit
 * where the hook is empty; bitmaps are asked of the kit directly. Sounds decoded through the kit
 * stay in one shared map until clearSoundCache empties it. The other functions draw the vector
 * logo, turn a graphic asset into pixels or a key, and build the gamepad's frames.
 */
#include "engine/system/VzAssets.h"

#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/system/EmbeddedResources.h"
#include "engine/system/GraphicVirtualInput.h"
#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sound.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <utility>

namespace vudizi::system {

namespace {

// The points are a view of the constant arrays below, not a copy, which lets outlines of different
// lengths share one type.
struct LogoShape {
    uint32_t color;
    std::span<const std::pair<double, double>> points;
};

// Each outline repeats its first point at the end, so drawLogo closes a shape without a special
// last step. Neighbours meet at shared corners: (50, 13) belongs to both GREEN and YELLOW.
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

// Built on first use, inside the function. The std::less<> comparator lets kitSound search with a
// string_view without making a string first.
std::map<std::string, Ref<platform::Sound>, std::less<>>& decodedSounds() {
    static std::map<std::string, Ref<platform::Sound>, std::less<>> sounds;
    return sounds;
}

// Any type other than "MUSIC" is asked as a sound, and an Error from the kit counts as the asset
// being absent.
bool kitExists(std::string_view id, std::string_view type) {
    try {
        return platform::Assets::exists(id, type == "MUSIC" ? platform::AssetType::MUSIC
                                                            : platform::AssetType::SOUND);
    } catch (const Error&) {
        return false;
    }
}

// Asked as a sound, so a library that answers typed requests apart from raw bytes (the mod
// loader's) answers it as it answers every other sound. A sound file that does not decode gives
// no sound and a trace, not a failure.
Ref<platform::Sound> kitSound(std::string_view id) {
    auto& sounds = decodedSounds();
    if (const auto it = sounds.find(id); it != sounds.end()) return it->second;
    Ref<platform::Sound> sound;
    try {
        sound = platform::Assets::getSound(id);
    } catch (const Error&) {
        return nullptr;
    }
    // Only a sound that decoded is kept, so an id that failed is tried again on the next request.
    if (!sound) return nullptr;
    sounds[std::string(id)] = sound;
    return sound;
}

} // namespace

// Callers share the cached sounds, so one still held after this call is a closed sound. The next
// kitSound for its id decodes a new one.
void VzAssets::clearSoundCache() {
    // Closed explicitly: a decoded sound must not outlive the sound system at exit.
    for (auto& [id, sound] : decodedSounds()) sound->close();
    decodedSounds().clear();
}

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
    // An installed hook replaces the kit's check; the two are not combined. An id that neither
    // type matches can still name one of the engine's own sounds.
    const auto exists = soundLibrary.exists ? soundLibrary.exists : kitExists;
    if (exists(id, "SOUND") || exists(id, "MUSIC")) return true;
    return EmbeddedResources::engineSound(id) != nullptr;
}

// The engine's own sounds serve when the library carries none under their ids.
Ref<platform::Sound> VzAssets::librarySound(std::string_view id) {
    Ref<platform::Sound> sound = soundLibrary.getSound ? soundLibrary.getSound(id) : kitSound(id);
    return sound ? sound : EmbeddedResources::engineSound(id);
}

// The engine's own bitmap is tried only when the kit says the id does not exist. An Error while
// checking or reading ends in null, without that fallback.
Ref<platform::BitmapData> VzAssets::getBitmapData(std::string_view id) {
    try {
        if (platform::Assets::exists(id)) return platform::Assets::getBitmapData(id, false);
    } catch (const Error&) {
        return nullptr;
    }
    return EmbeddedResources::engineBitmap(id);
}

Ref<platform::BitmapData> VzAssets::getBitmapFromClass(const graphics::VzBitmapClass& bitmapClass) {
    return bitmapClass.create ? bitmapClass.create(0, 0) : nullptr;
}

// The asset is a variant, tried as pixels, then class, then id. A null class pointer gives null
// and does not fall through to the id.
Ref<platform::BitmapData> VzAssets::resolveBitmapData(const graphics::VzGraphicAsset& graphic) {
    if (const auto* bitmap = std::get_if<Ref<platform::BitmapData>>(&graphic.value)) return *bitmap;
    if (const auto* bitmapClass = std::get_if<const graphics::VzBitmapClass*>(&graphic.value))
        return *bitmapClass ? getBitmapFromClass(**bitmapClass) : nullptr;
    if (const auto* id = std::get_if<std::string>(&graphic.value)) return getBitmapData(*id);
    return nullptr;
}

std::optional<std::string> VzAssets::resolveKey(const graphics::VzGraphicAsset& graphic,
                                                std::optional<std::string> key) {
    // A key that is set wins even if it is an empty string, since only its presence is tested.
    if (key) return key;
    if (const auto* bitmapClass = std::get_if<const graphics::VzBitmapClass*>(&graphic.value))
        return *bitmapClass ? std::optional<std::string>((*bitmapClass)->name) : std::nullopt;
    if (const auto* id = std::get_if<std::string>(&graphic.value)) return *id;
    return std::nullopt;
}

Ref<graphics::frames::VzAtlasFrames> VzAssets::getVirtualInputFrames() {
    const auto bitmap = make<GraphicVirtualInput>(0, 0);
    const auto graphic = graphics::VzGraphic::fromBitmapData(bitmap, false, std::nullopt, true);
    return graphics::frames::VzAtlasFrames::fromSpriteSheetPacker(graphic,
                                                                  EmbeddedResources::virtualInputData());
}

// Any name other than FONT_DEBUGGER gets the proportional face, so an unknown font still has a
// file.
std::string VzAssets::fontFile(std::string_view fontName) {
    if (fontName == FONT_DEBUGGER) return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void VzAssets::loadStream(const Ref<platform::Sound>& sound, std::string_view url) {
    if (soundLibrary.loadStream) soundLibrary.loadStream(sound, url);
}

} // namespace vudizi::system
