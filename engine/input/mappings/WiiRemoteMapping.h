/*
 * Declares the Wii remote's mapping, in which the overridden lookups read the stored attachment
 * and hand over to a helper for that attachment. Call set_attachment before translating, as the
 * helpers for the classic controller also rely on the sticks it picks.
 */
#pragma once

#include "engine/input/mappings/VzGamepadMapping.h"

namespace vudizi::input::mappings {

// Every translation depends on the attachment; the sticks are chosen when it is set.
class WiiRemoteMapping : public VzGamepadMapping {
public:
    void initValues() override;
    [[nodiscard]] int32_t getID(int32_t rawID) const override;
    [[nodiscard]] int32_t getRawID(int32_t inputID) const override;
    VzGamepadAttachment set_attachment(VzGamepadAttachment value) override;
    [[nodiscard]] std::optional<std::string> getInputLabel(int32_t inputID) const override;
    [[nodiscard]] bool isAxisFlipped(int32_t axisID) const override;
    [[nodiscard]] bool isAxisForMotion(int32_t axisID) const override;

    // These helpers do not check the attachment, so a direct caller has to pick the one that fits;
    // getID and getRawID do that choice.
    [[nodiscard]] int32_t getIDNunchuk(int32_t rawID) const;
    [[nodiscard]] int32_t getIDClassicController(int32_t rawID) const;
    [[nodiscard]] int32_t getIDDefault(int32_t rawID) const;
    [[nodiscard]] int32_t getRawNunchuk(int32_t inputID) const;
    [[nodiscard]] int32_t getRawClassicController(int32_t inputID) const;
    [[nodiscard]] int32_t getRawDefault(int32_t inputID) const;

    // The remotes' own labels; none where the generic label serves.
    [[nodiscard]] static std::optional<std::string> getWiiInputLabel(int32_t inputID,
                                                                     VzGamepadAttachment attachment);
    // Static, so a prompt can be worded for an attachment without a mapping object.
    [[nodiscard]] static std::optional<std::string> getLabelNunchuk(int32_t inputID);
    [[nodiscard]] static std::optional<std::string> getLabelClassicController(int32_t inputID);
    [[nodiscard]] static std::optional<std::string> getLabelDefault(int32_t inputID);
};

} // namespace vudizi::input::mappings
