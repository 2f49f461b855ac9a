/*
 * Shows the game's title as one centred line of text: create builds it after the base state's own
 * setup, and destroy releases it after the base state's cleanup.
 */
#include "source/TitleState.h"

#include "engine/core/VzG.h"

namespace game {

const vudizi::ClassInfo& TitleState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<TitleState>("TitleState", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<TitleState>()); })
            .done();
    return info;
}

void TitleState::create() {
    MusicBeatState::create();
    titleText = vudizi::make<vudizi::text::VzText>(0, 0, vudizi::VzG::width, "Thrummet: V.S. Vexlin", 32);
    titleText->setFormat(std::nullopt, 32, static_cast<int32_t>(0xFFFFFFFFu),
                         vudizi::text::VzTextAlign::CENTER);
    // Centred after the format is set, because the format can change the text's size.
    titleText->screenCenter();
    add(titleText);
}

void TitleState::destroy() {
    MusicBeatState::destroy();
    titleText = nullptr;
}

} // namespace game
