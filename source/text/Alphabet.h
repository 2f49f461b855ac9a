#pragma once

#include "engine/sprites/VzTypedSpriteGroup.h"
#include "kit/Ref.h"
#include "source/text/AlphaCharacter.h"

#include <optional>
#include <string>
#include <vector>

namespace vudizi::util {
class VzTimer;
}

namespace game {

// A line of text drawn with one animated sprite per character, laid out at once or typed one
// character at a time. As a menu row (isMenuItem) it glides towards the slot of its targetY, 0
// being the selected row.
class Alphabet : public vudizi::group::VzTypedSpriteGroup<AlphaCharacter> {
public:
    using Base = vudizi::group::VzTypedSpriteGroup<AlphaCharacter>;

    double delay = 0.05;
    bool paused = false;
    double targetY = 0;
    bool isMenuItem = false;
    std::string text;
    std::string _finalText;
    std::string _curText;
    double widthOfWords = 0;
    double yMulti = 1;
    vudizi::Ref<AlphaCharacter> lastSprite;
    bool xPosResetted = false;
    bool lastWasSpace = false;
    std::vector<vudizi::Ref<AlphaCharacter>> listOAlphabets;
    std::vector<std::string> splitWords;
    bool isBold = false;
    std::string personTalking = "gf";

    Alphabet() = default;
    ~Alphabet() override = default;
    void construct(double x, double y, std::optional<std::string> text = std::string(),
                   std::optional<bool> bold = false, bool typed = false);

    void addText();
    void startTypedText();
    void doSplitWords();
    void update(double elapsed) override;
    void destroy() override;

    // The typing timer, while the text is being typed.
    [[nodiscard]] const vudizi::Ref<vudizi::util::VzTimer>& typingTimer() const { return _typing; }

private:
    void typeNext(vudizi::util::VzTimer& timer);

    vudizi::Ref<vudizi::util::VzTimer> _typing;
    double _penX = 0;
    int32_t _index = 0;
    int32_t _row = 0;
};

} // namespace game
