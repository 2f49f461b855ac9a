#pragma once

#include "engine/core/VzColor.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzTimer.h"
#include "engine/sprites/text/VzText.h"
#include "kit/Dynamic.h"
#include "kit/RegexPattern.h"
#include "platform/display/Event.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Stage;
}

namespace vudizi::addons::ui {

// A text the user types into: keys come straight from the stage's "keyDown" events while the
// field has the focus, which clicks give and take. Typed characters are what the key and Shift
// type on a US layout (printable ASCII); composed and non-ASCII input types nothing.
class VzInputText : public vudizi::text::VzText {
public:
    static constexpr int32_t NO_FILTER = 0;
    static constexpr int32_t ONLY_ALPHA = 1;
    static constexpr int32_t ONLY_NUMERIC = 2;
    static constexpr int32_t ONLY_ALPHANUMERIC = 3;
    static constexpr int32_t CUSTOM_FILTER = 4;
    static constexpr int32_t ALL_CASES = 0;
    static constexpr int32_t UPPER_CASE = 1;
    static constexpr int32_t LOWER_CASE = 2;
    static constexpr std::string_view BACKSPACE_ACTION = "backspace";
    static constexpr std::string_view DELETE_ACTION = "delete";
    static constexpr std::string_view ENTER_ACTION = "enter";
    static constexpr std::string_view INPUT_ACTION = "input";

    using Callback = std::function<void(const std::string& text, const std::string& action)>;

    std::shared_ptr<const RegexPattern> customFilterPattern;
    Callback callback;
    bool background = false;
    util::VzColor caretColor = 0;
    int32_t caretWidth = 1;
    std::shared_ptr<DynamicArray> params;
    bool hasFocus = false;
    int32_t caretIndex = 0;
    std::function<void()> focusGained;
    std::function<void()> focusLost;
    int32_t forceCase = ALL_CASES;
    int32_t maxLength = 0;
    int32_t lines = 1;
    int32_t filterMode = NO_FILTER;
    util::VzColor fieldBorderColor = static_cast<int32_t>(0xFF000000u);
    int32_t fieldBorderThickness = 1;
    util::VzColor backgroundColor = static_cast<int32_t>(0xFFFFFFFFu);
    Ref<VzSprite> backgroundSprite;
    Ref<util::VzTimer> _caretTimer;
    Ref<VzSprite> caret;
    Ref<VzSprite> fieldBorderSprite;
    std::vector<Ref<math::VzRect>> _charBoundaries;
    int32_t lastScroll = 0;

    VzInputText() = default;
    ~VzInputText() override = default;
    void construct(double x = 0, double y = 0, double width = 150,
                   std::optional<std::string> text = std::nullopt, int32_t size = 8,
                   util::VzColor textColor = static_cast<int32_t>(0xFF000000u),
                   util::VzColor backgroundColor = static_cast<int32_t>(0xFFFFFFFFu),
                   bool embeddedFont = true);

    virtual void onChange(std::string_view action);

    // Case forcing first, then the filter mode's pattern removes what it matches. Throws
    // vudizi::Error for an unknown filter mode.
    [[nodiscard]] std::string filter(const std::string& text) const;
    // Index in characters; the text's length appends.
    [[nodiscard]] static std::string insertSubstring(const std::string& text, const std::string& insert,
                                                     int32_t index);
    [[nodiscard]] std::string getAlignStr() const;
    [[nodiscard]] std::optional<platform::Rectangle> getCharBoundaries(int32_t index) const;
    [[nodiscard]] int32_t getCharIndexAtPoint(double x, double y);
    [[nodiscard]] int32_t getCaretIndex();
    void drawSprite(const Ref<VzSprite>& sprite);
    void toggleCaret(util::VzTimer& timer);
    void prepareCharBoundaries(int32_t count);

    const std::shared_ptr<DynamicArray>& set_params(const std::shared_ptr<DynamicArray>& value);
    [[nodiscard]] bool get_passwordMode() const;
    bool set_passwordMode(bool value);
    bool set_hasFocus(bool value);
    int32_t set_caretIndex(int32_t index);
    const std::shared_ptr<const RegexPattern>&
    set_customFilterPattern(std::shared_ptr<const RegexPattern> value);
    int32_t set_forceCase(int32_t value);
    int32_t set_maxLength(int32_t value);
    int32_t set_lines(int32_t value);
    int32_t set_filterMode(int32_t value);
    util::VzColor set_fieldBorderColor(util::VzColor value);
    int32_t set_fieldBorderThickness(int32_t value);
    util::VzColor set_backgroundColor(util::VzColor value);
    util::VzColor set_caretColor(util::VzColor value);
    int32_t set_caretWidth(int32_t value);

    // Characters, not bytes.
    [[nodiscard]] int32_t textLength() const;

    void destroy() override;
    void update(double elapsed) override;
    void draw() override;
    double set_x(double value) override;
    double set_y(double value) override;
    void calcFrame(bool force = false) override;
    const std::string& set_text(const std::optional<std::string>& value) override;
    int32_t set_size(int32_t value) override;

protected:
    void onKeyDown(platform::Event& event);
    void onSetTextCheck();
    // One edit of the text: characters [index, index + removedChars), bytes [at, at + removed),
    // become the `inserted` bytes at `at`.
    struct Edit {
        int32_t index = 0;
        int32_t removedChars = 0;
        std::size_t at = 0;
        std::size_t removed = 0;
        std::size_t inserted = 0;
    };
    // The byte where the character at index starts (the text's end past it).
    [[nodiscard]] std::size_t byteAt(int32_t index) const;
    // Sets the text less characters [index, index + removedChars) and with `inserted` there.
    void editText(int32_t index, int32_t removedChars, std::string_view inserted);
    // Boundaries from the first character that differs from the text measured last time; an
    // edit says where that is.
    void measure(const Edit* edit = nullptr);

    platform::Stage* _stage = nullptr;
    std::string _measuredText;
    bool _measuredPassword = false;
    // The text an edit gives, and the edit, told to set_text when it is handed this text. After
    // an edit it is the text, and the next edit starts from it without copying the text anew.
    std::optional<std::string> _edited;
    bool _editedIsText = false;
    std::optional<Edit> _edit;
};

} // namespace vudizi::addons::ui
