/*
 * Lets code drive a skinnable button without knowing its concrete class: it reads the hover state
 * and status, switches the toggle and picks one of three ways to load a skin. The members declared
 * here are pure virtual, so how state is kept and drawn is up to the implementer, and destroy()
 * comes in through IVzDestroyable.
 */
#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vudizi {
class VzSprite;
}

namespace vudizi::addons::ui::interfaces {

// The contract of the kit's skinnable buttons: toggling, hover state and the three skin loaders.
class IVzUIButton : public util::IVzDestroyable {
public:
    using AssetList = std::optional<std::vector<std::string>>;
    using SliceList = std::optional<std::vector<std::vector<int32_t>>>;
    using IndexList = std::optional<std::vector<int32_t>>;

    [[nodiscard]] virtual bool get_toggled() const = 0;
    virtual bool set_toggled(bool value) = 0;
    [[nodiscard]] virtual Ref<VzSprite> get_toggle_label() const = 0;
    virtual Ref<VzSprite> set_toggle_label(const Ref<VzSprite>& label) = 0;
    // The four hover queries have no setters, so a caller can't change hover state directly
    // through them.
    [[nodiscard]] virtual bool get_justMousedOver() const = 0;
    [[nodiscard]] virtual bool get_mouseIsOver() const = 0;
    [[nodiscard]] virtual bool get_mouseIsOut() const = 0;
    [[nodiscard]] virtual bool get_justMousedOut() const = 0;
    [[nodiscard]] virtual int32_t get_status() const = 0;
    virtual int32_t set_status(int32_t value) = 0;
    virtual void autoCenterLabel() = 0;
    // Default arguments follow the static type of the call, so an override should repeat these
    // values exactly. A nullopt list can be told apart from an empty one.
    virtual void loadGraphicSlice9(const AssetList& assets = std::nullopt, int32_t width = 80,
                                   int32_t height = 20, const SliceList& slices = std::nullopt,
                                   int32_t tile = 0, double resizeRatio = -1, bool toggle = false,
                                   int32_t sourceWidth = 0, int32_t sourceHeight = 0,
                                   const IndexList& frameIndices = std::nullopt) = 0;
    // An entry may be nullopt, so a position can be kept without naming an asset for it.
    virtual void loadGraphicsMultiple(const std::vector<std::optional<std::string>>& assets,
                                      const std::string& key = "") = 0;
    virtual void loadGraphicsUpOverDown(const graphics::VzGraphicAsset& asset, bool toggle = false,
                                        const std::optional<std::string>& key = std::nullopt) = 0;
    virtual void forceStateHandler(const std::optional<std::string>& event) = 0;
};

} // namespace vudizi::addons::ui::interfaces
