/*
 * Tests the helpers that release objects and those that edit lists in place. The release helpers
 * return null, so a caller can free an object and clear its field in a single assignment, and they
 * accept null as input. The list helpers give up element order for speed in some cases, and the
 * expected lists here fix the exact order that results.
 */
#include "engine/core/VzDestroyUtil.h"
#include "engine/core/VzArrayUtil.h"
#include "engine/core/VzPoint.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <string>

using namespace vudizi;
using vudizi::util::VzArrayUtil;
using vudizi::util::VzDestroyUtil;

namespace {

// Counts its destroy calls. Destroying does not free the memory; the object lives as long as a
// reference to it does, so the count can be read afterwards.
class Thing : public RefCounted, public util::IVzDestroyable {
public:
    void destroy() override { ++destroyed; }
    int destroyed = 0;
};

} // namespace

TEST(VzDestroyUtil, NullsAreAccepted) {
    Ref<Thing> none;
    EXPECT_EQ(VzDestroyUtil::destroy(none), nullptr);
    EXPECT_EQ(VzDestroyUtil::put(Ref<math::VzPoint>()), nullptr);
    EXPECT_EQ(VzDestroyUtil::dispose(nullptr), nullptr);
    EXPECT_EQ(VzDestroyUtil::removeChild(nullptr, nullptr), nullptr);
    // The casts give the null pointer an element type, which a bare nullptr does not carry.
    EXPECT_EQ(VzDestroyUtil::destroyArray(static_cast<std::vector<Ref<Thing>>*>(nullptr)), nullptr);
    EXPECT_EQ(VzDestroyUtil::putArray(static_cast<std::vector<Ref<math::VzPoint>>*>(nullptr)), nullptr);
}

TEST(VzDestroyUtil, ReleaseReadsAsOneAssignment) {
    Ref<Thing> field = make<Thing>();
    Thing* raw = field.get();
    // The second reference keeps the object alive once the field is cleared; without it, raw would
    // dangle at the last check.
    Ref<Thing> keep = field;
    field = VzDestroyUtil::destroy(field);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(raw->destroyed, 1);
}

TEST(VzDestroyUtil, DestroyArrayEmptiesTheSameArray) {
    Ref<Thing> a = make<Thing>(), b = make<Thing>();
    // The null in the middle must be skipped without ending the loop, so that b is destroyed too.
    std::vector<Ref<Thing>> list{a, nullptr, b};
    const auto* data = &list;
    VzDestroyUtil::destroyArray(list);
    EXPECT_EQ(&list, data);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(b->destroyed, 1);

    std::vector<Ref<math::VzPoint>> points{math::VzPoint::get(), math::VzPoint::get()};
    // Taken before the list is emptied, so the point can still be asked whether it went back to
    // the pool.
    Ref<math::VzPoint> p0 = points[0];
    VzDestroyUtil::putArray(points);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(p0->_inPool);
}

TEST(VzDestroyUtil, BitmapsAndChildren) {
    Ref<platform::BitmapData> bmp = make<platform::BitmapData>(64, 32);
    // A bitmap of the wanted size is returned untouched; a difference in one dimension, 33 against
    // 32, is enough to dispose of it.
    EXPECT_EQ(VzDestroyUtil::disposeIfNotEqual(bmp, 64, 32), bmp);
    EXPECT_FALSE(bmp->disposed());
    EXPECT_EQ(VzDestroyUtil::disposeIfNotEqual(bmp, 64, 33), nullptr);
    EXPECT_TRUE(bmp->disposed());

    Ref<platform::Sprite> parent = make<platform::Sprite>();
    Ref<platform::Sprite> child = make<platform::Sprite>();
    Ref<platform::Sprite> stranger = make<platform::Sprite>();
    parent->addChild(child);
    // Removing a sprite that is not a child of this parent leaves the child list as it was.
    VzDestroyUtil::removeChild(parent, stranger);
    EXPECT_EQ(parent->get_numChildren(), 1);
    VzDestroyUtil::removeChild(parent, child);
    EXPECT_EQ(parent->get_numChildren(), 0);
}

TEST(VzArrayUtil, ListOperations) {
    std::vector<int> a{1, 2, 3, 4};
    // The last element, 4, overwrites index 1 and the tail is dropped, so nothing is shifted but
    // the order changes.
    EXPECT_EQ(VzArrayUtil::swapAndPop(a, 1), (std::vector<int>{1, 4, 3}));
    std::vector<int> b{1, 2, 3};
    // The argument is a value, not an index. 5 is absent and changes nothing; removing 1 puts the
    // last element, 3, in its place; 2 is then last and simply dropped.
    EXPECT_EQ(VzArrayUtil::fastSplice(b, 5), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(VzArrayUtil::fastSplice(b, 1), (std::vector<int>{3, 2}));
    EXPECT_EQ(VzArrayUtil::fastSplice(b, 2), (std::vector<int>{3}));
    std::vector<int> c{1, 2, 3};
    // The length can only shrink: a larger or a negative length leaves the list alone.
    EXPECT_EQ(VzArrayUtil::setLength(c, 5).size(), 3u);
    EXPECT_EQ(VzArrayUtil::setLength(c, -1).size(), 3u);
    EXPECT_EQ(VzArrayUtil::setLength(c, 1), std::vector<int>{1});

    const std::vector<int> x{1, 2}, y{1, 2, 3}, z{1, 2};
    EXPECT_FALSE(VzArrayUtil::equals(&x, &y));
    EXPECT_TRUE(VzArrayUtil::equals(&x, &z));
    EXPECT_TRUE(VzArrayUtil::equals<int>(nullptr, nullptr));
    EXPECT_FALSE(VzArrayUtil::equals<int>(&x, nullptr));
    EXPECT_TRUE(VzArrayUtil::contains(y, 3));
    EXPECT_FALSE(VzArrayUtil::contains(y, 4));

    // The result is a pointer into the list, null when there is no element. The temporary is gone
    // after this line, so the pointer is only compared.
    EXPECT_EQ(VzArrayUtil::last(std::vector<int>{}), nullptr);
    EXPECT_EQ(*VzArrayUtil::last(y), 3);
    EXPECT_EQ(VzArrayUtil::last<int>(nullptr), nullptr);

    std::optional<std::vector<std::string>> maybe;
    // The first push creates the list inside the empty optional, the second appends to it.
    VzArrayUtil::safePush(maybe, std::string("a"));
    VzArrayUtil::safePush(maybe, std::string("b"));
    EXPECT_EQ(*maybe, (std::vector<std::string>{"a", "b"}));

    EXPECT_EQ(VzArrayUtil::flatten2DArray(std::vector<std::vector<int>>{{1, 2}, {}, {3}}),
              (std::vector<int>{1, 2, 3}));
}

TEST(VzArrayUtil, ClearArrayRecursive) {
    // The outer array holds the inner one through a shared pointer, so the test can see here
    // whether the recursion emptied it.
    auto inner = std::make_shared<DynamicArray>(DynamicArray{1, 2});
    DynamicArray outer{Dynamic(inner), 3};
    VzArrayUtil::clearArray(outer, true);
    EXPECT_TRUE(outer.empty());
    EXPECT_TRUE(inner->empty());

    auto kept = std::make_shared<DynamicArray>(DynamicArray{1, 2});
    DynamicArray shallow{Dynamic(kept)};
    VzArrayUtil::clearArray(shallow);
    // Without the flag only the outer array is emptied.
    EXPECT_EQ(kept->size(), 2u);

    std::vector<std::vector<int>> nested{{1, 2}, {3}};
    VzArrayUtil::clearArray(nested, true);
    EXPECT_TRUE(nested.empty());
    EXPECT_EQ(VzArrayUtil::clearArray<int>(nullptr), nullptr);
}
