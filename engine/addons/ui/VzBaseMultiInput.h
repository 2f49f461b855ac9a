#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vudizi::addons::ui {

// One binding of the focus cursor: an input code with companion codes of which at least one
// must be held (combos) or none may be held (forbiddens). That is how Tab and Shift+Tab are told
// apart. The base reads no device: its checks all answer false.
class VzBaseMultiInput : public RefCounted, public util::IVzDestroyable {
public:
    using Codes = std::optional<std::vector<int32_t>>;

    int32_t input = 0;
    Codes combos;
    Codes forbiddens;

    VzBaseMultiInput() = default;
    ~VzBaseMultiInput() override = default;

    void destroy() override;
    [[nodiscard]] virtual bool checkJustPressed() const { return false; }
    [[nodiscard]] virtual bool checkJustReleased() const { return false; }
    [[nodiscard]] virtual bool checkPressed() const { return false; }
    // Whether "at least one combo code is held" has the given answer.
    [[nodiscard]] virtual bool checkCombos(bool /*value*/) const { return false; }
    [[nodiscard]] virtual bool checkForbiddens(bool /*value*/) const { return false; }

    [[nodiscard]] bool justPressed() const { return checkJustPressed() && passCombosAndForbiddens(); }
    // Combos are not asked: the companion key may well have been let go first.
    [[nodiscard]] bool justReleased() const {
        return checkJustReleased() && (!forbiddens || checkForbiddens(false));
    }
    [[nodiscard]] bool pressed() const { return checkPressed() && passCombosAndForbiddens(); }
    [[nodiscard]] bool passCombosAndForbiddens(bool combosValue = true, bool forbiddensValue = false) const;
    // One-way: every companion code of this binding must occur in the other's, which may have
    // more. Both must be of exactly the same class with the same input code.
    [[nodiscard]] bool equals(const VzBaseMultiInput* other) const;
};

} // namespace vudizi::addons::ui
