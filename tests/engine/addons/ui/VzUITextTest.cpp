/*
 * Checks which font size a label ends up with when it is resized to fit a box, and what its
 * minimum height and its clone do. Expected sizes come from two independent sources: throwaway
 * VzText objects rendered to measure height and line count, and a subclass that applies the
 * fitting rule one point at a time. Fitting starts from the current size, so the comparison with
 * the walk puts both labels through the same sequence of boxes.
 */
#include "engine/addons/ui/VzUIText.h"

#include "engine/graphics/VzGraphic.h"
#include "tests/engine/sprites/text/TextFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using vudizi::Dynamic;
using vudizi::DynamicArray;
using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::VzUIText;
using vudizi::text::VzText;

class UITextTest : public vztest::TextTest {
protected:
    // The height of the text's picture at a size and field width.
    static double pictureHeight(const std::string& words, double fieldWidth, int32_t size) {
        // The probe is rendered explicitly because its bitmap has to exist before the height is
        // read, and the height is copied out before destroy().
        auto probe = make<VzText>(0, 0, fieldWidth, words, size);
        probe->regenGraphic();
        const double height = probe->graphic->get_bitmap()->height();
        probe->destroy();
        return height;
    }
    static int lineCount(const std::string& words, double fieldWidth, int32_t size) {
        auto probe = make<VzText>(0, 0, fieldWidth, words, size);
        probe->regenGraphic();
        const int lines = probe->textField->get_numLines();
        probe->destroy();
        return lines;
    }
};

// The fitting rule as a walk of one point at a time, every size on the way rendered: what resize
// must choose, however it searches.
class WalkingText : public VzUIText {
public:
    void walk(double width, double height) {
        const double H = std::max(get_minimumHeight(), height);
        // The direction comes from the height before the new box is set: taller than H means
        // shrink, anything else, equal included, means grow. It stays the same for the whole walk.
        const int32_t direction = get_height() > H ? -1 : 1;
        set_width(width);
        set_height(H);
        if (textField) textField->set_width(get_width());
        const int32_t originalSize = get_size();
        const int32_t lines = textField ? textField->get_numLines() : 0;
        double gap = get_height() - rendered();
        int32_t steps = 0;
        // Multiplying by the direction lets one condition serve both ways. Growing into 40 with a
        // picture 12 high gives 1 * 28 and goes on; at 41 it gives -1 and stops. Shrinking into 20
        // from 50 gives -1 * -30 and goes on. A gap of 0 ends either walk.
        for (; steps < MAX_FIT_STEPS && direction * gap > 0; ++steps) {
            if (direction < 0 && get_size() <= 1) break;
            set_size(get_size() + direction);
            // A size that wraps onto another line is one too many, so the walk goes back a point
            // and leaves. The redraw after the loop renders the size it settled on.
            if (direction > 0 && textField && textField->get_numLines() > lines) {
                set_size(get_size() - 1);
                break;
            }
            // Without a fresh drawing, rendered() would still measure the previous size's picture.
            _regen = true;
            calcFrame(true);
            gap = H - rendered();
        }
        // When the step budget is used up, the size from before the walk comes back, even if the
        // last step closed the gap.
        if (steps == MAX_FIT_STEPS) set_size(originalSize);
        set_width(width);
        set_height(H);
        _regen = true;
        calcFrame(true);
    }

private:
    [[nodiscard]] double rendered() const {
        return graphic && graphic->get_bitmap() ? graphic->get_bitmap()->height() : 0;
    }
};

TEST_F(UITextTest, ResizeChoosesTheSizeOfTheWalkOfOnePointSteps) {
    struct Case {
        const char* words;
        double fieldWidth;
        int32_t size;
        double width, height;
    };
    const Case cases[] = {
        {"Play", 300, 8, 300, 40},
        {"alpha beta gamma", 120, 8, 120, 400},
        {"Options", 300, 40, 300, 20},
        {"Options", 300, 12, 300, 1},
        {"x", 100, 1, 100, 1},
        {"Two\nlines", 200, 30, 200, 25},
        {"wide words here", 40, 8, 40, 60},
        {"Score", 0, 10, 200, 50},
        // An empty text never fills a box: its walk runs out of steps and keeps the size.
        {"", 100, 8, 100, 30},
        {"", 100, 20, 100, 3},
        // A height from a stranger's layout: the texts grow until they would take another line.
        {"alpha beta gamma", 120, 8, 120, 1e9},
        {"Play", 300, 8, 300, 1e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.words) + " at " + std::to_string(c.size) + " in " +
                     std::to_string(c.width) + " by " + std::to_string(c.height));
        auto fitted = make<VzUIText>(0, 0, c.fieldWidth, std::string(c.words), c.size);
        auto walked = make<WalkingText>(0, 0, c.fieldWidth, std::string(c.words), c.size);
        fitted->resize(c.width, c.height);
        walked->walk(c.width, c.height);
        EXPECT_EQ(fitted->get_size(), walked->get_size());
        // Again from the fitted size, into half the box: the other direction.
        fitted->resize(c.width, c.height / 2);
        // A box of height 1 halves to 0.5, which the minimum height lifts back to 1.
        walked->walk(c.width, c.height / 2);
        EXPECT_EQ(fitted->get_size(), walked->get_size());
        fitted->destroy();
        walked->destroy();
    }
}

TEST_F(UITextTest, ATallBoxGrowsTheFontUntilThePictureFillsIt) {
    auto label = make<VzUIText>(0, 0, 300, std::string("Play"), 8);
    label->resize(300, 40);
    const int32_t size = label->get_size();
    EXPECT_GT(size, 8);
    EXPECT_GE(pictureHeight("Play", 300, size), 40);
    EXPECT_LT(pictureHeight("Play", 300, size - 1), 40) << "one point less does not fill the box";
    label->destroy();
}

TEST_F(UITextTest, GrowingStopsOnePointBelowAnotherLine) {
    const std::string words = "alpha beta gamma";
    auto label = make<VzUIText>(0, 0, 120, words, 8);
    // Lines are counted at the starting size of 8, as that is the count growing may not exceed.
    const int lines = lineCount(words, 120, 8);
    label->resize(120, 400);
    const int32_t size = label->get_size();
    EXPECT_GT(size, 8);
    EXPECT_EQ(lineCount(words, 120, size), lines);
    EXPECT_GT(lineCount(words, 120, size + 1), lines);
    label->destroy();
}

TEST_F(UITextTest, AShortBoxShrinksTheFontButNeverBelowOnePoint) {
    auto label = make<VzUIText>(0, 0, 300, std::string("Options"), 40);
    label->resize(300, 20);
    EXPECT_LT(label->get_size(), 40);
    EXPECT_LE(pictureHeight("Options", 300, label->get_size()), 20);

    auto tiny = make<VzUIText>(0, 0, 300, std::string("Options"), 12);
    tiny->resize(300, 1);
    EXPECT_EQ(tiny->get_size(), 1) << "a box smaller than any text keeps the smallest size";
    label->destroy();
    tiny->destroy();
}

TEST_F(UITextTest, TheMinimumHeightIsAtLeastOneAndBoundsTheBox) {
    auto label = make<VzUIText>(0, 0, 300, std::string("Play"), 8);
    EXPECT_EQ(label->set_minimumHeight(0), 1);
    EXPECT_EQ(label->set_minimumHeight(-4), 1);
    label->set_minimumHeight(40);
    label->resize(300, 5);
    // The reference gets 40 as its box directly, while the label gets it as the larger of 40 and
    // 5, so equal sizes show that the minimum replaced the height.
    auto reference = make<VzUIText>(0, 0, 300, std::string("Play"), 8);
    reference->resize(300, 40);
    EXPECT_EQ(label->get_size(), reference->get_size()) << "a height below the minimum uses the minimum";
    label->destroy();
    reference->destroy();
}

TEST_F(UITextTest, ACloneKeepsTheLookButNotTheNameParamsOrMinimum) {
    auto label = make<VzUIText>(0, 0, 200, std::string("Speed"), 14);
    // These properties are moved off their defaults first, so the copy can tell a copied value
    // from a reset one: the minimum goes from 30 back to 1, broadcastToVzUI from false to true.
    label->name = "speed_label";
    label->broadcastToVzUI = false;
    label->set_minimumHeight(30);
    auto params = std::make_shared<DynamicArray>(DynamicArray{Dynamic(3)});
    label->set_params(params);
    params->push_back(Dynamic(4));
    EXPECT_EQ(label->get_params()->size(), 2u) << "the array is shared, not copied";

    const Ref<VzUIText> copy = vudizi::refCast<VzUIText>(label->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text, "Speed");
    EXPECT_EQ(copy->get_size(), 14);
    EXPECT_FALSE(copy->name);
    EXPECT_FALSE(copy->get_params());
    EXPECT_TRUE(copy->broadcastToVzUI);
    EXPECT_EQ(copy->get_minimumHeight(), 1);
    label->destroy();
    copy->destroy();
}

} // namespace
