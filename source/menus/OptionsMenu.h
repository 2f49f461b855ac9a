#pragma once

#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/text/VzText.h"
#include "kit/ClassInfo.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"
#include "source/menus/Options.h"
#include "source/rhythm/MusicBeatState.h"
#include "source/text/Alphabet.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game {

// The options screen: the three categories as sprite-letter rows, and inside a category its
// options. Left and Right adjust the selected value option, or else the global note offset;
// the footer shows the offset or the option's value with the help line. The save slot is
// written when a setting changed, not on every frame.
class OptionsMenu : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    // The options menu created last, while it lives; the key-binding substate reaches it here.
    static OptionsMenu* instance;
    // The line at the bottom with the offset and the selected option's description.
    static vudizi::Ref<vudizi::text::VzText> versionShit;
    static void staticInit();
    // The footer's sprites rise from below the screen to their line, as the options screens open.
    static void slideUp(const vudizi::Ref<vudizi::VzSprite>& sprite);

    int32_t curSelected = 0;
    std::vector<vudizi::Ref<OptionCategory>> options;
    bool acceptInput = true;
    std::string currentDescription;
    vudizi::Ref<vudizi::group::VzTypedGroup<Alphabet>> grpControls;
    vudizi::Ref<OptionCategory> currentSelectedCat;
    vudizi::Ref<vudizi::VzSprite> blackBorder;
    bool isCat = false;

    OptionsMenu() = default;
    ~OptionsMenu() override = default;
    void construct(const vudizi::Ref<vudizi::addons::transition::TransitionData>& transIn = nullptr,
                   const vudizi::Ref<vudizi::addons::transition::TransitionData>& transOut = nullptr);

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void changeSelection(int32_t change = 0);

    // "Offset (Left, Right, Shift for slow): " + the offset to two decimals, then the help line.
    [[nodiscard]] std::string offsetLine() const;
    // The selected option's value, then the help line.
    [[nodiscard]] std::string valueLine() const;

private:
    [[nodiscard]] Option* selectedOption() const;
    void showRows(const std::vector<std::string>& texts);
    void stepOffset(bool slow);
    void setFooter(const std::string& line);
    void accept();
    // The save's fields, empty while no slot is bound.
    [[nodiscard]] static const std::vector<std::pair<std::string, vudizi::Dynamic>>& saveFields();
    // Whether a field differs from what was last written (always before the first write).
    [[nodiscard]] bool saveChanged() const;
    void flushWhenChanged();

    // The save's fields as last flushed; a frame flushes only when they differ.
    std::vector<std::pair<std::string, vudizi::Dynamic>> _flushedFields;
    bool _flushedOnce = false;
    // Something the footer shows may have changed since it was built.
    bool _footerStale = false;
    bool _left = false;
};

} // namespace game
