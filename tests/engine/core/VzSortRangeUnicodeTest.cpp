/*
 * Covers small helpers that share no state: three-way comparison for sorting, a start and end
 * range, string operations counted in code points, a buffer that grows by one character, and the
 * numbers and names of the alignment and axis enums. The Unicode cases give input as raw UTF-8
 * bytes, so a wrong count or a cut inside a character becomes visible.
 */
#include "engine/core/VzAxes.h"
#include "engine/core/VzHorizontalAlign.h"
#include "engine/core/VzRange.h"
#include "engine/core/VzSort.h"
#include "engine/core/VzVerticalAlign.h"
#include "kit/UnicodeBuffer.h"
#include "kit/VzUnicodeUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace vudizi::util;

TEST(VzSort, ByValuesAndByY) {
    // The result is the order constant itself when the first value is smaller, its opposite when
    // it is larger, and 0 when neither holds. NaN is neither smaller nor larger, so it also gives
    // 0.
    EXPECT_EQ(VzSort::byValues(VzSort::ASCENDING, 1, 2), -1);
    EXPECT_EQ(VzSort::byValues(VzSort::ASCENDING, 2, 1), 1);
    EXPECT_EQ(VzSort::byValues(VzSort::ASCENDING, 2, 2), 0);
    EXPECT_EQ(VzSort::byValues(VzSort::DESCENDING, NAN, 2), 0);

    struct Obj {
        double y;
    };
    std::vector<std::shared_ptr<Obj>> objs{std::make_shared<Obj>(Obj{30}), std::make_shared<Obj>(Obj{10}),
                                           std::make_shared<Obj>(Obj{20})};
    const auto sorted = [&](int32_t order) {
        // Comparing with 0 turns the three-way result into the strict "comes before" that the
        // standard sort requires. The list is sorted in place, so the descending run starts from
        // the ascending result.
        std::stable_sort(objs.begin(), objs.end(),
                         [order](const auto& a, const auto& b) { return VzSort::byY(order, a, b) < 0; });
        std::vector<double> ys;
        for (const auto& o : objs) ys.push_back(o->y);
        return ys;
    };
    EXPECT_EQ(sorted(VzSort::ASCENDING), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(sorted(VzSort::DESCENDING), (std::vector<double>{30, 20, 10}));
}

TEST(VzRange, StartAloneAndSet) {
    // With one argument the end takes the start's value. set() later changes both bounds but
    // leaves active as it was.
    VzRange<double> r(5);
    EXPECT_EQ(r.end, 5);
    EXPECT_TRUE(r.active);
    r.active = false;
    r.set(1, 3);
    EXPECT_FALSE(r.active);
    EXPECT_EQ(r.start, 1);
    EXPECT_EQ(r.end, 3);
    EXPECT_TRUE(r.equals(VzRange<double>(1, 3)));
    EXPECT_FALSE(r.equals(VzRange<double>(1)));
    EXPECT_EQ(r.toString(), "(start: 1 | end: 3)");
    VzRange<std::string> s("a", std::string("b"));
    EXPECT_EQ(s.toString(), "(start: a | end: b)");
}

TEST(VzUnicodeUtil, CodePoints) {
    const std::string smile = "\xF0\x9F\x98\x80"; // U+1F600
    EXPECT_EQ(VzUnicodeUtil::uLength(smile), 1);
    EXPECT_EQ(VzUnicodeUtil::uCharCodeAt(smile, 0), 0x1F600);
    EXPECT_EQ(VzUnicodeUtil::uCharCodeAt(smile, 1), std::nullopt);
    EXPECT_EQ(VzUnicodeUtil::uCharCodeAt(smile, -1), std::nullopt);

    // The literal is split because a hex escape swallows every hex digit after it: a "c" or "e"
    // written directly behind the escape would become part of it.
    const std::string five = "a\xC3\xA9"
                             "c\xE2\x82\xAC"
                             "e"; // a é c € e
    EXPECT_EQ(VzUnicodeUtil::uLength(five), 5);
    // A negative position counts from the end, 5 - 2 = 3, so the euro sign and the e remain. A
    // negative length, as below, leaves characters off the end.
    EXPECT_EQ(VzUnicodeUtil::uSub(five, -2), "\xE2\x82\xAC"
                                             "e");
    EXPECT_EQ(VzUnicodeUtil::uSub(five, 0, -1), "a\xC3\xA9"
                                                "c\xE2\x82\xAC");
    EXPECT_EQ(VzUnicodeUtil::uSub(five, 1, 2), "\xC3\xA9"
                                               "c");
    EXPECT_EQ(VzUnicodeUtil::uSub(five, 3, 0), "");
    // A start before the beginning is clamped to 0, and a length past the end is cut to what is
    // there.
    EXPECT_EQ(VzUnicodeUtil::uSub(five, -99, 1), "a");
    EXPECT_EQ(VzUnicodeUtil::uSub(five, 4, 10), "e");

    // Broken sequences count byte by byte instead of running past the end.
    EXPECT_EQ(VzUnicodeUtil::uLength("\xF0\x9F"), 2);
    EXPECT_EQ(VzUnicodeUtil::uLength("\xC0\xAF"), 2); // overlong
    EXPECT_EQ(VzUnicodeUtil::uCharCodeAt("\xFF", 0), 0xFF);

    const std::string empty;
    // Null and the empty string are different values here, while two nulls are equal.
    EXPECT_FALSE(VzUnicodeUtil::uEquals(nullptr, &empty));
    EXPECT_TRUE(VzUnicodeUtil::uEquals(nullptr, nullptr));
    EXPECT_TRUE(VzUnicodeUtil::uEquals(&empty, &empty));
}

TEST(UnicodeBuffer, AddChar) {
    // The cast selects the constructor taking a string pointer, and null gives an empty buffer.
    // addChar returns a new buffer, so this one is still empty after the call below.
    const UnicodeBuffer empty(static_cast<const std::string*>(nullptr));
    const UnicodeBuffer a = empty.addChar(65);
    EXPECT_EQ(a.toString(), "A");
    EXPECT_EQ(empty.toString(), "");
    EXPECT_EQ(a.addChar(0x1F600).toString(), "A\xF0\x9F\x98\x80");
    // -1 is no code point, so the replacement character U+FFFD is written in its place.
    EXPECT_EQ(UnicodeBuffer().addChar(-1).toString(), "\xEF\xBF\xBD");
}

TEST(AlignAndAxes, OrdinalsAndNames) {
    // The ordinals are fixed because code may store or compare the plain numbers. Names match by
    // exact case, and unknown ones give no value.
    EXPECT_EQ(static_cast<int>(VzHorizontalAlign::RIGHT), 2);
    EXPECT_EQ(static_cast<int>(VzVerticalAlign::CENTER), 1);
    EXPECT_EQ(static_cast<int>(VzAxes::XY), 2);
    EXPECT_EQ(horizontalAlignFromName("CENTER"), VzHorizontalAlign::CENTER);
    EXPECT_EQ(verticalAlignFromName("BOTTOM"), VzVerticalAlign::BOTTOM);
    EXPECT_EQ(axesFromName("XY"), VzAxes::XY);
    EXPECT_EQ(axesFromName("xy"), std::nullopt);
}
