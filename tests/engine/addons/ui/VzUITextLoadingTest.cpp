/*
 * Builds labels and input fields from small XML elements and checks what the loaders made of the
 * attributes, or which message they raised. Most tests share one path: node() parses the element,
 * the fixture's ui loads it through _loadText or _loadInputText, and as<>() gives the concrete
 * type whose text, format and modes are read. The last test uses a running stage and its own VzUI,
 * since it asks whether a field whose load failed still listens for keys.
 */
#include "engine/addons/ui/VzInputText.h"
#include "engine/addons/ui/VzUIInputText.h"
#include "engine/addons/ui/VzUIText.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "tests/engine/addons/ui/ElementLoadersFixture.h"
#include "tests/engine/addons/ui/InputFixture.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vztest {
namespace text_loading {

using vudizi::Ref;
using vudizi::addons::ui::VzInputText;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUIInputText;
using vudizi::addons::ui::VzUIText;

using TextLoadingTest = ElementLoadersTest;

// The cast goes through int32_t first, so an opaque colour, which is negative as a signed number,
// comes back as its bit pattern: -15654349 becomes 0xFF112233. Alpha stays in the result, and
// callers that want only the colour mask it off.
uint32_t rgb(vudizi::util::VzColor color) { return static_cast<uint32_t>(static_cast<int32_t>(color)); }

TEST_F(TextLoadingTest, ABareTextIsAnEmptyWhiteLabelHundredWideInSizeEight) {
    const Ref<VzUIText> text = as<VzUIText>(ui->_loadText(node("<text/>")));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(text->textField->get_width(), 100);
    EXPECT_EQ(text->get_size(), 8);
    // A format without a colour falls back to 0, which is black, so a missing colour fails here
    // instead of passing as white.
    EXPECT_EQ(rgb(text->textField->get_defaultTextFormat()->color.value_or(0)) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_FALSE(text->get_params());
}

TEST_F(TextLoadingTest, AnEmptyAlignmentIsNoneLikeAMissingOne) {
    const Ref<VzUIText> absent = as<VzUIText>(ui->_loadText(node(R"(<text text="a"/>)")));
    const Ref<VzUIText> empty = as<VzUIText>(ui->_loadText(node(R"(<text text="a" align=""/>)")));
    // Without this third label the test would also pass if align were ignored altogether, since
    // the first two are only compared with each other.
    const Ref<VzUIText> right = as<VzUIText>(ui->_loadText(node(R"(<text text="a" align="right"/>)")));
    EXPECT_EQ(empty->textField->get_defaultTextFormat()->align,
              absent->textField->get_defaultTextFormat()->align);
    EXPECT_EQ(empty->get_alignment(), absent->get_alignment());
    EXPECT_EQ(right->get_alignment().value, "right");
}

TEST_F(TextLoadingTest, SizeIsRoundedDownUnlessTheElementSaysOtherwise) {
    struct Case {
        const char* element;
        int32_t size;
    };
    // The negative size tells rounding down from cutting off the fraction: -3.5 gives -4, where
    // truncation would give -3. It also shows that loading does not raise a size to some minimum.
    const Case cases[] = {
        {R"(<text text="a" size="12.7"/>)", 12},
        {R"(<text text="a" size="12.7" round="ceil"/>)", 13},
        {R"(<text text="a" size="12.7" round="round"/>)", 13},
        {R"(<text text="a" size="-3.5"/>)", -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIText> text = as<VzUIText>(ui->_loadText(node(c.element)));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->get_size(), c.size);
    }
}

TEST_F(TextLoadingTest, OnlyAPositiveHeightOtherThanTheNaturalOneResizes) {
    const Ref<VzUIText> natural = as<VzUIText>(ui->_loadText(node(R"(<text text="Hello"/>)")));
    // The natural height depends on how the font renders, so it is measured from a label without a
    // height attribute and not written as a number.
    const double naturalHeight = natural->get_height();
    struct Case {
        const char* element;
        double height;
    };
    const Case cases[] = {
        {R"(<text text="Hello" height="40"/>)", 40},
        {R"(<text text="Hello" height="0"/>)", naturalHeight},
        {R"(<text text="Hello" height="-5"/>)", naturalHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIText> text = as<VzUIText>(ui->_loadText(node(c.element)));
        EXPECT_EQ(text->get_height(), c.height);
        EXPECT_EQ(text->text, "Hello") << "the text survives the refresh";
    }
}

TEST_F(TextLoadingTest, FormatColourAlignmentBorderAndParamsReachTheLabel) {
    // The params stand in the order 2, -1, untyped, 1, and each typed value equals its sort key,
    // so the values read back show the order directly: -1, 1, 2. The negative key must come first,
    // which comparing the keys as unsigned numbers would get wrong.
    const Ref<VzUIText> text = as<VzUIText>(ui->_loadText(node(
        R"(<text text="Hi" width="150" align="center" color="0xFF336699" border="outline" border_color="0xFF000000">
             <param type="int" value="2" sort="2"/><param type="int" value="-1" sort="-1"/>
             <param value="lost"/><param type="int" value="1" sort="1"/>
           </text>)")));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textField->get_width(), 150);
    EXPECT_EQ(text->get_alignment().value, "center");
    EXPECT_EQ(rgb(text->textField->get_defaultTextFormat()->color.value_or(0)) & 0xFFFFFFu, 0x336699u);
    EXPECT_EQ(text->borderStyle, vudizi::text::VzTextBorderStyle::OUTLINE);
    ASSERT_TRUE(text->get_params());
    ASSERT_EQ(text->get_params()->size(), 3u) << "a param without a type is skipped";
    EXPECT_EQ((*text->get_params())[0].toString(), "-1");
    EXPECT_EQ((*text->get_params())[1].toString(), "1");
    EXPECT_EQ((*text->get_params())[2].toString(), "2");
}

TEST_F(TextLoadingTest, RefusedElementsRaiseTheirMessages) {
    struct Case {
        const char* element;
        bool input;
        const char* message;
    };
    // Capitals are refused too, as TRUE, L and A_N show, and A_N counts as a one-letter value
    // despite its length. The hex messages quote the attribute as written, so 0xGG keeps its
    // prefix. A bad colour in a param fails the load of the whole label.
    const Case cases[] = {
        {R"(<text text="x" input="TRUE"/>)", false,
         "VzUI._loadText(): <text> with input has been deprecated. Use <input_text> instead."},
        {R"(<text text="x" color="zz"/>)", false, "U.parseHex() unable to parse hex String zz"},
        {R"(<text><param type="color" value="nope"/></text>)", false,
         "U.parseHex() unable to parse hex String nope"},
        {R"(<input_text force_case="u"/>)", true,
         "VzUI._loadInputText(): 1 letter values have been deprecated (force_case attribute)."},
        {R"(<input_text force_case="L"/>)", true,
         "VzUI._loadInputText(): 1 letter values have been deprecated (force_case attribute)."},
        {R"(<input_text filter="a"/>)", true,
         "VzUI._loadInputText(): 1 letter values have been deprecated (filter attribute)."},
        {R"(<input_text filter="A_N"/>)", true,
         "VzUI._loadInputText(): 1 letter values have been deprecated (filter attribute)."},
        {R"(<input_text filter="n"/>)", true,
         "VzUI._loadInputText(): 1 letter values have been deprecated (filter attribute)."},
        {R"(<input_text color="0xGG"/>)", true, "U.parseHex() unable to parse hex String 0xGG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Parsing happens outside the lambda, so an error from the parser cannot be taken for a
        // message from the loader.
        const pugi::xml_node element = node(c.element);
        EXPECT_EQ(errorOf([&] {
                      if (c.input)
                          (void)ui->_loadInputText(element);
                      else
                          (void)ui->_loadText(element);
                  }),
                  c.message);
    }
}

TEST_F(TextLoadingTest, CaseAndFilterWordsChooseTheFieldsModes) {
    struct Case {
        const char* element;
        int32_t forceCase;
        int32_t filter;
    };
    // Letter case does not matter, and words are accepted with underscores (upper_case) or without
    // (onlyalphanumeric). A space is not skipped, so "only numeric" is an unknown word. Unknown
    // words such as shout fall back to the default mode without an error, unlike the one-letter
    // values, which are refused.
    const Case cases[] = {
        {R"(<input_text/>)", VzInputText::ALL_CASES, VzInputText::NO_FILTER},
        {R"(<input_text force_case="UPPER"/>)", VzInputText::UPPER_CASE, VzInputText::NO_FILTER},
        {R"(<input_text force_case="upper_case"/>)", VzInputText::UPPER_CASE, VzInputText::NO_FILTER},
        {R"(<input_text force_case="lowercase"/>)", VzInputText::LOWER_CASE, VzInputText::NO_FILTER},
        {R"(<input_text force_case="shout"/>)", VzInputText::ALL_CASES, VzInputText::NO_FILTER},
        {R"(<input_text filter="only_numeric"/>)", VzInputText::ALL_CASES, VzInputText::ONLY_NUMERIC},
        {R"(<input_text filter="only numeric"/>)", VzInputText::ALL_CASES, VzInputText::NO_FILTER},
        {R"(<input_text filter="Alpha"/>)", VzInputText::ALL_CASES, VzInputText::ONLY_ALPHA},
        {R"(<input_text filter="alpha_num"/>)", VzInputText::ALL_CASES, VzInputText::ONLY_ALPHANUMERIC},
        {R"(<input_text filter="onlyalphanumeric"/>)", VzInputText::ALL_CASES,
         VzInputText::ONLY_ALPHANUMERIC},
        {R"(<input_text filter="num"/>)", VzInputText::ALL_CASES, VzInputText::ONLY_NUMERIC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIInputText> field = as<VzUIInputText>(ui->_loadInputText(node(c.element)));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->forceCase, c.forceCase);
        EXPECT_EQ(field->filterMode, c.filter);
    }
}

TEST_F(TextLoadingTest, AFieldFiltersAndForcesTheTextItStartsWith) {
    const Ref<VzUIInputText> field = as<VzUIInputText>(
        ui->_loadInputText(node(R"(<input_text text="ab12cd" filter="only_numeric" width="120"/>)")));
    EXPECT_EQ(field->text, "12");
    const Ref<VzUIInputText> upper =
        as<VzUIInputText>(ui->_loadInputText(node(R"(<input_text text="abc" force_case="Upper"/>)")));
    EXPECT_EQ(upper->text, "ABC");
}

TEST_F(TextLoadingTest, ABackgroundThatIsNoColourIsTransparentAndPasswordModeIsRead) {
    struct Case {
        const char* element;
        uint32_t background;
        bool password;
    };
    // An unreadable background gives 0 and no error, unlike the color attribute, where a bad value
    // raises the parseHex message. The comparison below keeps alpha, which is what separates
    // transparent from opaque black.
    const Case cases[] = {
        {R"(<input_text/>)", 0u, false},
        {R"(<input_text background="nope"/>)", 0u, false},
        {R"(<input_text background="0xFF112233" password_mode="1"/>)", 0xFF112233u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIInputText> field = as<VzUIInputText>(ui->_loadInputText(node(c.element)));
        ASSERT_TRUE(field);
        EXPECT_EQ(rgb(field->backgroundColor), c.background);
        EXPECT_EQ(field->get_passwordMode(), c.password);
    }
}

// A running engine with a stage: a field listens to the stage's keys from the moment it is built.
class RefusedFieldTest : public InputFixture {};

TEST_F(RefusedFieldTest, ARefusedFieldIsReleasedSoNoKeyReachesItAfterTheFailedLoad) {
    // Only the fields of this test listen to the stage's keys, so its listeners show who is left.
    const Ref<platform::Stage> stage = app->get_stage();
    stage->removeAllEventListeners();
    auto ui = vudizi::make<VzUI>();
    // The document owns the nodes and first_child() is only a handle into it, so the callers below
    // keep the document in a variable until the load is over.
    auto parse = [](const char* element) { return vudizi::xml::parse(element, "test layout"); };
    {
        // An accepted field goes first to prove that the check can tell: the listener appears with
        // the field and goes with destroy(). Without this, the checks in the loop below could pass
        // simply because fields never listened.
        auto document = parse("<input_text/>");
        const Ref<VzUIInputText> accepted(
            dynamic_cast<VzUIInputText*>(ui->_loadInputText(document->first_child()).get()));
        ASSERT_TRUE(accepted);
        ASSERT_TRUE(stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN)) << "a field hears the keys";
        accepted->destroy();
        ASSERT_FALSE(stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN));
    }
    for (const char* element : {R"(<input_text force_case="u"/>)", R"(<input_text filter="an"/>)"}) {
        SCOPED_TRACE(element);
        auto document = parse(element);
        // The exact wording is compared in the table of refused elements; here it only matters
        // that the load did fail before the listener is checked.
        EXPECT_NE(errorOf([&] { (void)ui->_loadInputText(document->first_child()); }), "");
        EXPECT_FALSE(stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN))
            << "the refused field still hears the keys";
    }
    // A key now would call into a field that still listened (and, under the address checker,
    // into freed memory).
    press(SDL_SCANCODE_A);
    step();
    ui->destroy();
}

} // namespace text_loading
} // namespace vztest
