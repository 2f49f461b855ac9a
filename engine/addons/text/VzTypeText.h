#pragma once

#include "engine/sprites/text/VzText.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::system {
class VzSound;
}

namespace vudizi::addons::text {

// A text sprite that types a target text out one character at a time and can erase it again,
// with a fixed prefix, a blinking cursor, typing sounds, skip keys, an automatic erase after a
// pause and callbacks. `text` always holds exactly what is visible.
class VzTypeText : public vudizi::text::VzText {
public:
    using Callback = std::function<void()>;

    double delay = 0.05;
    double eraseDelay = 0.02;
    bool showCursor = false;
    std::string cursorCharacter = "|";
    double cursorBlinkSpeed = 0.5;
    std::string prefix;
    bool autoErase = false;
    double waitTime = 1.0;
    bool paused = false;
    std::optional<std::vector<Ref<system::VzSound>>> sounds;
    bool useDefaultSound = false;
    bool finishSounds = false;
    std::vector<int32_t> skipKeys;
    Callback completeCallback;
    Callback eraseCallback;

    // The text being composed during an update, shared by every instance.
    static std::string helperString;

    VzTypeText();
    ~VzTypeText() override;
    void construct(double x, double y, int32_t width, const std::string& text, int32_t size = 8,
                   bool embeddedFont = true);

    void start(std::optional<double> delay = std::nullopt, bool forceRestart = false, bool autoErase = false,
               std::optional<std::vector<int32_t>> skipKeys = std::nullopt, Callback callback = nullptr);
    void erase(std::optional<double> delay = std::nullopt, bool forceRestart = false,
               std::optional<std::vector<int32_t>> skipKeys = std::nullopt, Callback callback = nullptr);
    void resetText(std::string text);
    void setTypingVariation(double amount = 0.5, bool on = true);
    void skip();
    void loadDefaultSound();

    VzText* applyMarkup(const std::string& input,
                        const std::vector<Ref<vudizi::text::VzTextFormatMarkerPair>>& rules) override;
    void update(double elapsed) override;

    [[nodiscard]] const std::string& get_finalText() const { return _finalText; }
    [[nodiscard]] int32_t get_length() const { return _length; }
    [[nodiscard]] bool get_typing() const { return _typing; }
    [[nodiscard]] bool get_erasing() const { return _erasing; }
    [[nodiscard]] bool get_waiting() const { return _waiting; }
    [[nodiscard]] double get_timer() const { return _timer; }
    [[nodiscard]] const Ref<system::VzSound>& get_sound() const { return _sound; }

private:
    void insertBreakLines();
    void onComplete();
    void onErased();
    void playSound();
    void stopSounds();
    [[nodiscard]] int32_t finalLength() const;

    std::string _finalText;
    double _timer = 0;
    double _waitTimer = 0;
    int32_t _length = 0;
    bool _typing = false;
    bool _erasing = false;
    bool _waiting = false;
    double _cursorTimer = 0;
    bool _typingVariation = false;
    double _typeVarPercent = 0.5;
    Ref<system::VzSound> _sound;
};

} // namespace vudizi::addons::text
