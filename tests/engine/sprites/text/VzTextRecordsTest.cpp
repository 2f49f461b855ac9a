/*
 * Pins down the small value types behind text sprites: alignment names converted to and from the
 * platform's enum, character formats that leave unset fields empty, and format ranges. Nothing is
 * drawn here, so the tests need no font or fixture.
 */
#include "engine/sprites/text/VzTextAlign.h"
#include "engine/sprites/text/VzTextBorderStyle.h"
#include "engine/sprites/text/VzTextFormat.h"
#include "engine/sprites/text/VzTextFormatRange.h"

#include <gtest/gtest.h>

using namespace vudizi;
using namespace vudizi::text;
using platform::TextFormatAlign;

TEST(VzTextAlign, ConversionsBothWays) {
    // Names match exactly and by case: "Center", the empty string and a missing alignment fall
    // back to LEFT.
    const std::pair<const char*, TextFormatAlign> toKit[] = {
        {"center", TextFormatAlign::CENTER}, {"justify", TextFormatAlign::JUSTIFY},
        {"right", TextFormatAlign::RIGHT},   {"left", TextFormatAlign::LEFT},
        {"Center", TextFormatAlign::LEFT},   {"", TextFormatAlign::LEFT}};
    for (const auto& [name, kit] : toKit)
        EXPECT_EQ(VzTextAlign::toDisplayKit(VzTextAlign(name)), kit) << name;
    EXPECT_EQ(VzTextAlign::toDisplayKit(std::nullopt), TextFormatAlign::LEFT);

    // START and END both become "left", so converting to a name and back does not restore them.
    const std::pair<std::optional<TextFormatAlign>, const char*> fromKit[] = {
        {TextFormatAlign::CENTER, "center"},
        {TextFormatAlign::JUSTIFY, "justify"},
        {TextFormatAlign::RIGHT, "right"},
        {TextFormatAlign::LEFT, "left"},
        {TextFormatAlign::START, "left"},
        {TextFormatAlign::END, "left"},
        {std::nullopt, "left"}};
    for (const auto& [kit, name] : fromKit) EXPECT_EQ(VzTextAlign::fromDisplayKit(kit).value, name);
    EXPECT_EQ(static_cast<int>(TextFormatAlign::RIGHT), 4);
}

TEST(VzTextFormat, SetsOnlyColourBoldItalic) {
    auto empty = make<VzTextFormat>();
    // An unset field stays empty instead of taking a default, while the border colour has no empty
    // state and starts at 0.
    EXPECT_FALSE(empty->format->color.has_value());
    EXPECT_FALSE(empty->format->bold.has_value());
    EXPECT_FALSE(empty->format->italic.has_value());
    EXPECT_FALSE(empty->format->font.has_value());
    EXPECT_FALSE(empty->format->size.has_value());
    EXPECT_EQ(static_cast<int32_t>(empty->borderColor), 0);

    auto full = make<VzTextFormat>(0xFF0000, true, false, util::VzColor(static_cast<int32_t>(0x80000000u)));
    EXPECT_EQ(full->format->color, 0xFF0000u);
    EXPECT_EQ(full->format->bold, true);
    EXPECT_EQ(full->format->italic, false);
    EXPECT_FALSE(full->format->align.has_value());
    // The alpha is the top byte of the colour: 0x80000000 gives 0x80.
    EXPECT_EQ(full->borderColor.get_alpha(), 0x80);
}

TEST(VzTextFormatRange, KeepsPositionsAsGiven) {
    auto f = make<VzTextFormat>();
    // A start of 7 with an end of 3 is stored neither swapped nor clamped.
    auto r = make<VzTextFormatRange>(f, 7, 3);
    EXPECT_EQ(r->range.start, 7);
    EXPECT_EQ(r->range.end, 3);
    EXPECT_EQ(r->format, f);
    EXPECT_EQ(toString(VzTextBorderStyle::OUTLINE_FAST), "VzTextBorderStyle.OUTLINE_FAST");
    EXPECT_EQ(static_cast<int>(VzTextBorderStyle::OUTLINE), 2);
}
