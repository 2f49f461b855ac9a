#pragma once

#include "kit/Ref.h"
#include "source/rhythm/Controls.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

// One row of the options menu: its row text, its help line, whether Left and Right adjust it and
// what Enter does. Settings live in the save slot only; an option reads and writes them by
// field name and never flushes (the menu does).
//
// The row text comes from the subclass's updateDisplay, which a C++ constructor cannot reach:
// make<T>(...) builds the object first and then runs construct, so the subclass's override
// answers.
class Option : public vudizi::RefCounted {
public:
    std::string description;
    std::string display;
    bool acceptValues = false;

    Option() = default;
    ~Option() override = default;

    void construct();

    [[nodiscard]] const std::string& getDisplay() const { return display; }
    [[nodiscard]] bool getAccept() const { return acceptValues; }
    [[nodiscard]] const std::string& getDescription() const { return description; }

    // The base forms throw vudizi::Error "stub!": every option answers press and updateDisplay,
    // and only the ones with acceptValues answer getValue, left and right.
    [[nodiscard]] virtual std::string getValue();
    // True when the row text changed and the row is to be rebuilt.
    virtual bool press();
    [[nodiscard]] virtual std::string updateDisplay();
    virtual bool left();
    virtual bool right();
};

// A named list of options, in menu order.
class OptionCategory : public vudizi::RefCounted {
public:
    std::vector<vudizi::Ref<Option>> _options;
    std::string _name = "New Category";

    OptionCategory() = default;
    ~OptionCategory() override = default;
    void construct(std::string name, std::vector<vudizi::Ref<Option>> options);

    [[nodiscard]] const std::string& getName() const { return _name; }
    [[nodiscard]] std::vector<vudizi::Ref<Option>>& getOptions() { return _options; }
    void addOption(const vudizi::Ref<Option>& option);
    void removeOption(const vudizi::Ref<Option>& option);
};

// The options that open another screen; Enter leaves the row as it is.
class DFJKOption : public Option {
public:
    vudizi::Ref<Controls> controls;
    void construct(const vudizi::Ref<Controls>& controls);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class CustomizeGameplay : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class ReplayOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

// No category holds it: it plays the tutorial chart to time the global offset.
class OffsetMenu : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

// The options that flip one setting.
class AccuracyOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class FPSOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class GhostTapOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class CpuStrums : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class DistractionsAndEffectsOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class DownscrollOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class FlashingLightsOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class SongPositionOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class NPSDisplayOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class ResetButtonOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class RainbowFPSOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

class BotPlay : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

// Shows and flips the watermark flag of the program root; the save field follows the flag.
class WatermarkOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

// Cycles "accuracyMod" between 1 (complex) and 0 (accurate).
class AccuracyDOption : public Option {
public:
    void construct(std::string description);
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
};

// The options that Left and Right adjust; their row text never changes.
class ScrollSpeedOption : public Option {
public:
    void construct(std::string description);
    [[nodiscard]] std::string getValue() override;
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
    bool left() override;
    bool right() override;
};

class FPSCapOption : public Option {
public:
    // Where the refresh rate of the window's display comes from; unset, the application's
    // window is asked. Tests stand in for a display with it.
    static std::function<int32_t()> refreshRateSource;
    static void staticInit();

    // The refresh rate of the display that shows the window. A display that reports none (or
    // no window at all) counts as 60 Hz, so the cap never falls to 0.
    [[nodiscard]] static int32_t refreshRate();

    void construct(std::string description);
    [[nodiscard]] std::string getValue() override;
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
    bool left() override;
    bool right() override;
};

// The hit window in frames (1 to 20), kept by the song clock and mirrored to "frames".
class Judgement : public Option {
public:
    void construct(std::string description);
    [[nodiscard]] std::string getValue() override;
    bool press() override;
    [[nodiscard]] std::string updateDisplay() override;
    bool left() override;
    bool right() override;
};

} // namespace game
