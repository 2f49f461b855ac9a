#include "engine/input/VzKeyboard.h"

#include <array>
#include <utility>

namespace vudizi::input {

namespace {

// Character code and key code as the native layer reports them, and the key meant.
constexpr std::array<std::pair<const char*, int32_t>, 45> nativeCorrections = {{
    {"0_64", VzKey::INSERT},
    {"0_65", VzKey::END},
    {"0_67", VzKey::PAGEDOWN},
    {"0_69", VzKey::NONE},
    {"0_73", VzKey::PAGEUP},
    {"0_266", VzKey::DELETE},
    {"123_222", VzKey::LBRACKET},
    {"125_187", VzKey::RBRACKET},
    {"126_233", VzKey::GRAVEACCENT},
    {"0_80", VzKey::F1},
    {"0_81", VzKey::F2},
    {"0_82", VzKey::F3},
    {"0_83", VzKey::F4},
    {"0_84", VzKey::F5},
    {"0_85", VzKey::F6},
    {"0_86", VzKey::F7},
    {"0_87", VzKey::F8},
    {"0_88", VzKey::F9},
    {"0_89", VzKey::F10},
    {"0_90", VzKey::F11},
    {"48_224", VzKey::ZERO},
    {"49_38", VzKey::ONE},
    {"50_233", VzKey::TWO},
    {"51_34", VzKey::THREE},
    {"52_222", VzKey::FOUR},
    {"53_40", VzKey::FIVE},
    {"54_189", VzKey::SIX},
    {"55_232", VzKey::SEVEN},
    {"56_95", VzKey::EIGHT},
    {"57_231", VzKey::NINE},
    {"48_64", VzKey::NUMPADZERO},
    {"49_65", VzKey::NUMPADONE},
    {"50_66", VzKey::NUMPADTWO},
    {"51_67", VzKey::NUMPADTHREE},
    {"52_68", VzKey::NUMPADFOUR},
    {"53_69", VzKey::NUMPADFIVE},
    {"54_70", VzKey::NUMPADSIX},
    {"55_71", VzKey::NUMPADSEVEN},
    {"56_72", VzKey::NUMPADEIGHT},
    {"57_73", VzKey::NUMPADNINE},
    {"43_75", VzKey::NUMPADPLUS},
    {"45_77", VzKey::NUMPADMINUS},
    {"47_79", VzKey::SLASH},
    {"46_78", VzKey::NUMPADPERIOD},
    {"42_74", VzKey::NUMPADMULTIPLY},
}};

} // namespace

void VzKeyboard::construct() {
    VzKeyManager::construct(
        [](VzInputState state, VzKeyManagerBase* manager) { return make<VzKeyList>(state, manager); });
    for (const auto& [name, code] : VzKey::entries()) {
        if (code == VzKey::ANY || code == VzKey::NONE) continue;
        addKey(make<VzInput>(code));
    }
    for (const auto& [text, code] : nativeCorrections) _nativeCorrection.emplace(text, code);
}

int32_t VzKeyboard::resolveKeyCode(platform::KeyboardEvent& event) {
    // Key events arrive at human speed; the text key mirrors the correction table's own form.
    const std::string key = std::to_string(event.charCode) + "_" + std::to_string(event.keyCode);
    const auto it = _nativeCorrection.find(key);
    return it == _nativeCorrection.end() ? event.keyCode : it->second;
}

} // namespace vudizi::input
