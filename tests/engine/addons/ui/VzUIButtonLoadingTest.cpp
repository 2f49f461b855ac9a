/*
 * Checks how the layout loader turns a button element into a button: its size, skins, label
 * position, parameters and cleanup. Most tests run small tables of markup through _loadButton and
 * compare the fields of the result, since these hold what was read before anything is drawn. Skins
 * are kept as a list of image paths, one for each look, or as one stacked image with a frame
 * height. Arguments after the node switch on the parameter setting and the toggled looks, and can
 * name the kind of element. The last test follows the cut frames through to the cleanup, where the
 * button must be destroyed first and the layout cleaned afterwards.
 */
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/sprites/VzSpriteGroup.h"
#include "tests/engine/addons/ui/ElementLoadersFixture.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vztest {
namespace button_loading {

using vudizi::Ref;
using vudizi::addons::ui::VzUIButton;
using Assets = std::vector<std::string>;

using ButtonLoadingTest = ElementLoadersTest;

// The markup names the image just "skin"; the loader adds the folder and the extension, so the
// expected lists hold this full path.
constexpr const char* SKIN = "assets/gfx/skin.png";
constexpr const char* BACK = "vudizi/vudizi-ui/img/tab_back.png";
constexpr const char* TAB = "vudizi/vudizi-ui/img/tab.png";

uint32_t rgb(const std::optional<vudizi::util::VzColor>& color) {
    // An unset colour gives a value that differs from white, so a colour that was not set cannot
    // pass the tab test.
    return color ? static_cast<uint32_t>(static_cast<int32_t>(*color)) & 0xFFFFFFu : 0xDEADu;
}

TEST_F(ButtonLoadingTest, SizesOfTheDefaultSkin) {
    struct Case {
        const char* element;
        double width, height;
    };
    // Fractions are cut off, so 120.9 gives 120. Sizes of zero or less fall back to the default 80
    // by 20. The 10% comes to 128, a tenth of a width of 1280.
    const Case cases[] = {
        {R"(<button label="OK"/>)", 80, 20},
        {R"(<button label="OK" width="120.9" height="30"/>)", 120, 30},
        {R"(<button label="OK" width="0" height="-4"/>)", 80, 20},
        {R"(<button label="OK" width="10%"/>)", 128, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIButton> button = as<VzUIButton>(ui->_loadButton(node(c.element)));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->width, c.width);
        EXPECT_EQ(button->height, c.height);
        EXPECT_EQ(button->label->text, "OK");
        EXPECT_FALSE(button->_autoCleanup) << "the layout cleans the skins up";
    }
}

TEST_F(ButtonLoadingTest, ATabWithoutGraphicsHasTheTabSkinAndWhiteLabels) {
    // The second argument allows the parameters to be set, the third asks for a toggle button, and
    // the name marks the element as a tab.
    const Ref<VzUIButton> tab = as<VzUIButton>(
        ui->_loadButton(node(R"(<button label="Tab" width="60" height="24"/>)"), true, true, "tab_menu"));
    ASSERT_TRUE(tab);
    ASSERT_TRUE(tab->_slice9_assets);
    // The order is up, over, down and then the same three toggled, so the back picture stands for
    // a tab not chosen and the front one for the chosen tab.
    EXPECT_EQ(*tab->_slice9_assets, (Assets{BACK, BACK, BACK, TAB, TAB, TAB}));
    ASSERT_TRUE(tab->_slice9_arrays);
    for (const std::vector<int32_t>& slice : *tab->_slice9_arrays)
        EXPECT_EQ(slice, (std::vector<int32_t>{6, 6, 11, 11}));
    EXPECT_EQ(tab->width, 60);
    EXPECT_EQ(tab->height, 24);
    for (const auto* color : {&tab->up_color, &tab->over_color, &tab->down_color, &tab->up_toggle_color,
                              &tab->over_toggle_color, &tab->down_toggle_color})
        EXPECT_EQ(rgb(*color), 0xFFFFFFu);
}

TEST_F(ButtonLoadingTest, EmptyLookSlotsAreFilledFromTheLookBefore) {
    struct Case {
        const char* element;
        bool toggle;
        Assets assets;
    };
    // The list has three slots, or six for a toggle button, and a graphic without a name counts as
    // up. The up image fills the empty slots: with a hover image given, down still shows the up
    // image. An over image alone fills no other slot, and an unknown name fills none. Without
    // toggling, an up graphic marked as toggled lands in the plain up slot and replaces the first
    // one there, while over and down keep the first image.
    const Case cases[] = {
        {R"(<button><graphic name="up" image="skin"/></button>)", false, {SKIN, SKIN, SKIN}},
        {R"(<button><graphic image="skin"/></button>)", false, {SKIN, SKIN, SKIN}},
        {R"(<button><graphic name="up" image="skin"/></button>)", true, {SKIN, SKIN, SKIN, SKIN, SKIN, SKIN}},
        {R"(<button><graphic name="up" image="skin"/><graphic name="hover" image="strip"/></button>)",
         false,
         {SKIN, "assets/gfx/strip.png", SKIN}},
        {R"(<button><graphic name="up" image="skin"/><graphic name="up" toggle="true" image="strip"/></button>)",
         true,
         {SKIN, SKIN, SKIN, "assets/gfx/strip.png", SKIN, SKIN}},
        {R"(<button><graphic name="up" image="skin"/><graphic name="up" toggle="true" image="strip"/></button>)",
         false,
         {"assets/gfx/strip.png", SKIN, SKIN}},
        {R"(<button><graphic name="over" image="skin"/></button>)", false, {"", SKIN, ""}},
        {R"(<button><graphic name="sideways" image="skin"/></button>)", false, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIButton> button = as<VzUIButton>(ui->_loadButton(node(c.element), true, c.toggle));
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->_slice9_assets);
        EXPECT_EQ(*button->_slice9_assets, c.assets);
    }
}

TEST_F(ButtonLoadingTest, AStackedImageIsCutIntoAsManyLooksAsItsFrameHeightAllows) {
    struct Case {
        const char* element;
        int32_t frameHeight;
    };
    // The strip is 40 by 60, so a frame height of 20 gives three looks and 30 gives two. A
    // negative height, like one that is too large, ends as the full 60.
    const Case cases[] = {
        {R"(<button><graphic name="all" image="strip" src_h="20"/></button>)", 20},
        {R"(<button><graphic name="all" image="strip" src_h="30"/></button>)", 30},
        // A frame taller than the image leaves the image as the one look, not no looks at all.
        {R"(<button><graphic name="all" image="strip" src_h="100"/></button>)", 60},
        {R"(<button><graphic name="all" image="strip" src_h="-20"/></button>)", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIButton> button = as<VzUIButton>(ui->_loadButton(node(c.element)));
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->_slice9_assets);
        // The image stands in the list once; the looks are told apart by the frame height and not
        // by more entries.
        EXPECT_EQ(*button->_slice9_assets, (Assets{"assets/gfx/strip.png"}));
        EXPECT_EQ(button->_src_w, 40);
        EXPECT_EQ(button->_src_h, c.frameHeight);
        EXPECT_EQ(button->width, 80) << "the button keeps the default size";
    }
}

TEST_F(ButtonLoadingTest, ABlankGraphicGivesAnEmptySkin) {
    const Ref<VzUIButton> button = as<VzUIButton>(
        ui->_loadButton(node(R"(<button width="50" height="10"><graphic blank="true"/></button>)")));
    ASSERT_TRUE(button);
    // The size still comes from the element, so an empty skin takes up the same space as a drawn
    // one.
    EXPECT_TRUE(button->_no_graphic);
    EXPECT_EQ(button->width, 50);
    EXPECT_EQ(button->height, 10);
}

TEST_F(ButtonLoadingTest, TheLabelShiftLowersTheLabelsOffset) {
    // The offsets of an unshifted label serve as the base, so the checks do not depend on where a
    // label is centred.
    const Ref<VzUIButton> plain = as<VzUIButton>(ui->_loadButton(node(R"(<button label="A"/>)")));
    const double x0 = plain->label->offset->x;
    const double y0 = plain->label->offset->y;
    struct Case {
        const char* element;
        double dx, dy;
    };
    // The text_ and label_ names mean the same shift, and text_x wins when both are given: 4, not
    // 9. The shift is subtracted from the offset, so a text_y of -1 raises it by 1.
    const Case cases[] = {
        {R"(<button label="A" text_x="4"/>)", 4, 0},
        {R"(<button label="A" label_x="3" label_y="2"/>)", 3, 2},
        {R"(<button label="A" text_x="4" label_x="9" text_y="-1"/>)", 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIButton> button = as<VzUIButton>(ui->_loadButton(node(c.element)));
        EXPECT_EQ(button->label->offset->x, x0 - c.dx);
        EXPECT_EQ(button->label->offset->y, y0 - c.dy);
    }
}

// A sprite button moves the label it shows: the sprite with its toggled one, or only the text of
// the group a "label" makes, the sprite beside it staying where it was centred.
TEST_F(ButtonLoadingTest, ASpriteButtonShiftsTheLabelItShows) {
    using vudizi::addons::ui::VzUISpriteButton;
    using vudizi::addons::ui::VzUIText;
    // A part that a button lacks leaves its numbers at 0 both before and after, so its expected
    // move is 0 as well.
    struct Offsets {
        double spriteX, spriteY, textX, textY, toggleX, toggleY;
    };
    const auto offsetsOf = [&](const std::string& element, bool toggle) {
        const Ref<VzUISpriteButton> button =
            as<VzUISpriteButton>(ui->_loadButton(node(element), true, toggle));
        Offsets at{0, 0, 0, 0, 0, 0};
        EXPECT_TRUE(button) << element;
        // A failed EXPECT does not stop the function, and ASSERT cannot be used where a value is
        // returned, so a missing button leaves here before it is used.
        if (!button) return at;
        auto* group = dynamic_cast<vudizi::group::VzSpriteGroup*>(button->label.get());
        // A label that is no group is put in a list of one, so both shapes go through the same
        // loop.
        for (const Ref<vudizi::VzSprite>& part :
             group ? group->get_members() : std::vector<Ref<vudizi::VzSprite>>{button->label}) {
            // Any part that is not a text is taken for the sprite, which suits these cases, as
            // they have one sprite at most in a label.
            if (dynamic_cast<VzUIText*>(part.get())) {
                at.textX = part->offset->x;
                at.textY = part->offset->y;
            } else {
                at.spriteX = part->offset->x;
                at.spriteY = part->offset->y;
            }
        }
        EXPECT_EQ(static_cast<bool>(button->toggle_label), toggle) << element;
        if (button->toggle_label) {
            at.toggleX = button->toggle_label->offset->x;
            at.toggleY = button->toggle_label->offset->y;
        }
        return at;
    };
    struct Case {
        const char* plain;
        const char* shifted;
        bool toggle;
        Offsets moved;
    };
    // Each row holds the same button without and with a shift, and the distance its parts should
    // move. In the second row the text moves by 3 and -1 while the sprite beside it stays. In the
    // third the toggled label moves by 5 along with the plain one.
    const Case cases[] = {
        {R"(<button><sprite src="mark"/></button>)",
         R"(<button text_x="4" text_y="2"><sprite src="mark"/></button>)",
         false,
         {4, 2, 0, 0, 0, 0}},
        {R"(<button label="A"><sprite src="mark"/></button>)",
         R"(<button label="A" label_x="3" label_y="-1"><sprite src="mark"/></button>)",
         false,
         {0, 0, 3, -1, 0, 0}},
        {R"(<button><sprite src="mark"/><sprite src="skin" toggle="true"/></button>)",
         R"(<button text_x="5"><sprite src="mark"/><sprite src="skin" toggle="true"/></button>)",
         true,
         {5, 0, 0, 0, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shifted);
        const Offsets before = offsetsOf(c.plain, c.toggle);
        const Offsets after = offsetsOf(c.shifted, c.toggle);
        EXPECT_EQ(after.spriteX, before.spriteX - c.moved.spriteX);
        EXPECT_EQ(after.spriteY, before.spriteY - c.moved.spriteY);
        EXPECT_EQ(after.textX, before.textX - c.moved.textX);
        EXPECT_EQ(after.textY, before.textY - c.moved.textY);
        EXPECT_EQ(after.toggleX, before.toggleX - c.moved.toggleX);
        EXPECT_EQ(after.toggleY, before.toggleY - c.moved.toggleY);
    }
}

TEST_F(ButtonLoadingTest, ParamsColourAndResizeSettings) {
    const pugi::xml_node element =
        node(R"(<button label="A" color="0xFF00FF00" resize_ratio="2" resize_point="se" resize_label="true">
                  <param type="int" value="7"/></button>)");
    const Ref<VzUIButton> button = as<VzUIButton>(ui->_loadButton(element));
    ASSERT_TRUE(button->params);
    ASSERT_EQ(button->params->size(), 1u);
    EXPECT_EQ((*button->params)[0].toString(), "7");
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(button->color)) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(button->resize_ratio, 2);
    // The point is given in parts of the size, so "se" is (1, 1), the bottom right corner.
    EXPECT_EQ(button->resize_point->x, 1);
    EXPECT_EQ(button->resize_point->y, 1);
    EXPECT_TRUE(button->autoResizeLabel);

    // The same element is loaded with the second argument off, so a difference in the params can
    // come only from that argument.
    const Ref<VzUIButton> silent = as<VzUIButton>(ui->_loadButton(element, false));
    EXPECT_FALSE(silent->params) << "without the callback the params stay unset";
    // A colour that cannot be read stops the load with an error, and the whole message is
    // compared, including the faulty text.
    EXPECT_EQ(errorOf([&] { (void)ui->_loadButton(node(R"(<button color="purple-ish"/>)")); }),
              "U.parseHex() unable to parse hex String purple-ish");
}

TEST_F(ButtonLoadingTest, TheLayoutDropsTheFramesCutFromAStackedSkinAtCleanup) {
    const Ref<VzUIButton> button = as<VzUIButton>(ui->_loadButton(node(
        R"(<button width="33" height="17"><graphic name="all" image="strip" src_h="20" slice9="4,4,36,16"/></button>)")));
    ASSERT_TRUE(button->_assetsToCleanup);
    // An empty list would let the loop at the end pass without checking anything.
    ASSERT_FALSE(button->_assetsToCleanup->empty());
    // The keys are copied because the list belongs to the button, which is destroyed before they
    // are needed.
    const std::vector<std::string> keys = *button->_assetsToCleanup;
    button->destroy();
    // The loader leaves _autoCleanup off, so the frames are the layout's to drop, and the cache is
    // looked at only after this call.
    ui->cleanup();
    for (const std::string& key : keys) EXPECT_FALSE(cache().checkCache(key)) << key;
}

} // namespace button_loading
} // namespace vztest
