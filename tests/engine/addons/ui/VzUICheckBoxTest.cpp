/*
 * Checks a check box as a set of cooperating parts: a box image, a mark drawn over it, and a blank
 * button that covers both and carries the label. A click enters through the button's state
 * handler, flips the checked state, shows or hides the mark and then runs the callback, which the
 * fixture counts. Changing the text only marks the check box as dirty, and the click area follows
 * at the next update.
 */
#include "engine/addons/ui/VzUICheckBox.h"

#include "engine/addons/ui/CheckStyle.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "kit/Delegate.h"
#include "platform/display/TextField.h"
#include "tests/engine/sprites/text/TextFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using vudizi::Delegate;
using vudizi::Dynamic;
using vudizi::DynamicArray;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::addons::ui::VzUI9SliceSprite;
using vudizi::addons::ui::VzUICheckBox;

class UICheckBoxTest : public vztest::TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        VzUI9SliceSprite::resetCaches();
    }
    // The check boxes are destroyed while the caches their buttons use are still in place.
    void TearDown() override {
        for (const Ref<VzUICheckBox>& box : made) box->destroy();
        made.clear();
        VzUI9SliceSprite::resetCaches();
        TextTest::TearDown();
    }
    // Places the check box at (10, 20) with a label width of 100, the numbers behind the sizes
    // expected below. The callback captures the fixture, so the check box must not be clicked
    // after the fixture is gone.
    Ref<VzUICheckBox> checkBox(VzUICheckBox::Graphic box = {}, std::string text = "Option",
                               std::shared_ptr<DynamicArray> params = nullptr) {
        auto made_ = make<VzUICheckBox>(10, 20, box, nullptr, text, 100, params,
                                        Delegate<void()>::lambda([this] { ++calls; }));
        made.push_back(made_);
        return made_;
    }
    // Goes straight to the button's handler, so it reaches the button even when the check box is
    // hidden.
    static void click(VzUICheckBox& box) { box.button->forceStateHandler("click_button"); }

    std::vector<Ref<VzUICheckBox>> made;
    int calls = 0;
};

// The click area is box width + 2 + label width: 16 + 2 + 100 = 118, and 122 for the custom box of
// 20. It starts at the box's left edge, so the label needs an offset of -18 or -22 to land to the
// right of the box.
TEST_F(UICheckBoxTest, TheButtonIsABlankClickAreaOverTheBoxAndTheLabelDrawnBesideIt) {
    auto box = checkBox();
    EXPECT_EQ(box->box->width, 16) << "the default box strip has square frames";
    EXPECT_EQ(box->box->x, 10);
    EXPECT_EQ(box->box->y, 20);
    EXPECT_EQ(box->button->width, 118);
    EXPECT_EQ(box->button->height, 16);
    EXPECT_EQ(box->max_width, 118);
    EXPECT_TRUE(box->button->_no_graphic);
    EXPECT_EQ(box->button->x, 10);
    EXPECT_EQ(box->button->label->offset->x, -18);
    EXPECT_EQ(box->button->label->get_fieldWidth(), 118) << "the skin's load widened the label to the button";
    EXPECT_EQ(int32_t(box->button->label->color) & 0xFFFFFF, 0xFFFFFF);
    EXPECT_FALSE(box->mark->visible);
    EXPECT_FALSE(box->checked);

    auto square = make<VzSprite>();
    square->makeGraphic(20, 20);
    auto custom = checkBox(square);
    EXPECT_EQ(custom->box, square);
    EXPECT_EQ(custom->button->width, 122);
    EXPECT_EQ(custom->button->height, 20);
    EXPECT_EQ(custom->button->label->offset->x, -22);
    // Taken before the text offset is set, because the button may already sit away from the box's
    // y to centre the label.
    const double centred = custom->button->y;
    custom->set_textY(5);
    EXPECT_EQ(custom->button->y, centred + 5);
    EXPECT_EQ(custom->box->y, 20) << "the box and the mark stay";
    EXPECT_EQ(custom->mark->y, 20);
}

TEST_F(UICheckBoxTest, ClicksFlipTheStateAndCallBackButNotWhileTheCheckBoxIsHidden) {
    auto box = checkBox();
    click(*box);
    EXPECT_TRUE(box->checked);
    EXPECT_TRUE(box->mark->visible);
    EXPECT_EQ(calls, 1);
    click(*box);
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(calls, 2);

    // The button stays visible and still receives the click, so the check box itself has to ignore
    // it while hidden.
    box->set_visible(false);
    EXPECT_TRUE(box->button->visible) << "hiding is not passed on to the members";
    click(*box);
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(calls, 2);

    box->set_visible(true);
    box->set_checked(true);
    EXPECT_TRUE(box->mark->visible);
    EXPECT_EQ(calls, 2) << "setting the state in code is silent";
}

// The entry is added to the caller's own array and never replaces an earlier one, so handing the
// same array in twice leaves two checked entries after "id". A null array is replaced by a new one
// holding just the entry.
TEST_F(UICheckBoxTest, ParamsGainACheckedEntryAtEveryCall) {
    auto own = std::make_shared<DynamicArray>(DynamicArray{Dynamic("id")});
    auto box = checkBox({}, "Option", own);
    EXPECT_EQ(box->params, own);
    ASSERT_EQ(own->size(), 2u);
    EXPECT_EQ((*own)[1]["name"].asString(), "checked");
    EXPECT_EQ((*own)[1]["value"], Dynamic(false));
    box->set_params(own);
    EXPECT_EQ(own->size(), 3u);
    box->set_params(nullptr);
    ASSERT_TRUE(box->params);
    EXPECT_EQ(box->params->size(), 1u);
}

// The text width is measured at the update, not in the setter, so the old width still holds in
// between. The click area then follows the measured text, while the label's field width stays as
// it was.
TEST_F(UICheckBoxTest, ALongerTextWidensTheClickAreaAtTheNextUpdate) {
    auto box = checkBox({}, "A");
    const double before = box->button->width;
    const double field = box->button->label->get_fieldWidth();
    box->set_text("A much longer option text");
    EXPECT_TRUE(box->checkbox_dirty);
    EXPECT_EQ(box->button->width, before);
    box->update(0.01);
    EXPECT_FALSE(box->checkbox_dirty);
    EXPECT_EQ(box->button->width, box->box->frameWidth + 2 + box->button->label->textField->get_textWidth());
    EXPECT_GT(box->button->width, 16 + 2 + 60);
    EXPECT_EQ(box->button->label->get_fieldWidth(), field);
    EXPECT_EQ(box->get_text(), "A much longer option text");
}

// The first style has a text colour but no check colour, so the box stays white. The second has
// only a check colour, which tints the box and also serves as the label's colour.
TEST_F(UICheckBoxTest, ACheckStyleTintsTheBoxOnlyWithACheckColour) {
    auto box = checkBox();
    vudizi::addons::ui::CheckStyle(std::nullopt, nullptr, "right", 0x00FF00).applyToCheck(*box);
    EXPECT_EQ(int32_t(box->box->color) & 0xFFFFFF, 0xFFFFFF);
    EXPECT_EQ(int32_t(box->button->label->color) & 0xFFFFFF, 0x00FF00);
    EXPECT_EQ(box->button->label->get_alignment(), vudizi::text::VzTextAlign::RIGHT);
    vudizi::addons::ui::CheckStyle(0xFF0000).applyToCheck(*box);
    EXPECT_EQ(int32_t(box->box->color) & 0xFFFFFF, 0xFF0000);
    EXPECT_EQ(int32_t(box->button->label->color) & 0xFFFFFF, 0xFF0000);
    box->set_skipButtonUpdate(true);
    EXPECT_TRUE(box->button->skipButtonUpdate);
}

} // namespace
