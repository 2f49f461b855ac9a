/*
 * Two small classes are described to ClassInfo and then used through their names alone: looked up,
 * created, read and written. Each staticClass builds its description on the first call and returns
 * the same object afterwards, so descriptions can be compared by address. Group names Shape as its
 * parent, and the tests follow that link to reach inherited fields and virtual setters.
 */
#include "kit/ClassInfo.h"

#include <gtest/gtest.h>

#include <string>

using namespace vudizi;

namespace {

class Shape : public RefCounted {
    VZ_CLASS_INFO()
public:
    double get_alpha() const { return _alpha; }
    // Values are clamped to 0 through 1, so 2.0 is stored as 1, and the stored value is returned
    // rather than the one passed in.
    virtual double set_alpha(double v) {
        _alpha = v < 0 ? 0 : v > 1 ? 1 : v;
        return _alpha;
    }
    double x = 0;
    int32_t count = 0;
    bool visible = true;
    std::string label;

private:
    double _alpha = 1;
};

class Group : public Shape {
    VZ_CLASS_INFO()
public:
    double set_alpha(double v) override {
        // Counts the calls that arrive at the override, which is how a test can tell that a write
        // by name did not go straight to Shape's setter.
        ++propagated;
        return Shape::set_alpha(v);
    }
    int32_t get_length() const { return 3; }
    int propagated = 0;
};

const ClassInfo& Shape::staticClass() {
    static const ClassInfo& info = ClassInfo::define<Shape>("test.shapes.Shape", nullptr)
                                       .field("x", &Shape::x)
                                       .field("count", &Shape::count)
                                       .field("visible", &Shape::visible)
                                       .field("label", &Shape::label)
                                       .prop("alpha", &Shape::get_alpha, &Shape::set_alpha)
                                       .done();
    return info;
}

const ClassInfo& Group::staticClass() {
    // Calling Shape::staticClass() for the parent argument makes sure Shape is described before
    // Group. The null setter makes length read-only, and propagated is left out, so it has no name
    // to be found by.
    static const ClassInfo& info = ClassInfo::define<Group>("test.shapes.Group", &Shape::staticClass())
                                       .prop("length", &Group::get_length, nullptr)
                                       .done();
    return info;
}

} // namespace

TEST(ClassInfo, NamesParentsAndFactories) {
    const ClassInfo& group = Group::staticClass();
    EXPECT_EQ(ClassInfo::byName("test.shapes.Group"), &group);
    EXPECT_EQ(ClassInfo::byName("test.shapes.Nothing"), nullptr);
    EXPECT_EQ(group.shortName(), "Group");
    EXPECT_TRUE(group.isA(Shape::staticClass()));
    EXPECT_FALSE(Shape::staticClass().isA(group));
    Ref<RefCounted> made = group.create();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->classInfo(), &group);
    EXPECT_EQ(made->toString(), "test.shapes.Group");
    // Inherited names come first, and within each class they keep the order in which they were
    // defined.
    EXPECT_EQ(group.allFieldNames(),
              (std::vector<std::string>{"x", "count", "visible", "label", "alpha", "length"}));
}

TEST(ClassInfo, FieldsByNameWalkTheParentChain) {
    Ref<Group> g = make<Group>();
    EXPECT_TRUE(setField(*g, "x", 12.5));
    EXPECT_EQ(g->x, 12.5);
    EXPECT_TRUE(setField(*g, "count", 7.9)); // a double written to an int field keeps the integer part
    EXPECT_EQ(g->count, 7);
    // The write converts to the type of the field, so the int 3 is stored in the string as "3".
    EXPECT_TRUE(setField(*g, "label", 3));
    EXPECT_EQ(g->label, "3");
    EXPECT_TRUE(setField(*g, "visible", false));
    EXPECT_FALSE(g->visible);
    EXPECT_TRUE(getField(*g, "count").isInt());
    EXPECT_EQ(getField(*g, "length").asInt(), 3);
    EXPECT_FALSE(setField(*g, "length", 5)); // read-only
    // An unknown name is reported by the same false as a read-only field, and reading it gives
    // null rather than an error.
    EXPECT_FALSE(setField(*g, "missing", 5));
    EXPECT_TRUE(getField(*g, "missing").isNull());
}

TEST(ClassInfo, SettersByNameAreTheVirtualPropertySetters) {
    Ref<Group> g = make<Group>();
    const FieldInfo* alpha = findField(*g, "alpha");
    ASSERT_NE(alpha, nullptr);
    ASSERT_TRUE(alpha->isNumeric());
    // Writing through the FieldInfo and writing by name are two separate routes, and each adds one
    // to propagated.
    alpha->setFloat(*g, 2.0);
    EXPECT_EQ(alpha->getFloat(*g), 1.0); // clamped by the setter
    EXPECT_TRUE(setField(*g, "alpha", 0.25));
    EXPECT_EQ(g->get_alpha(), 0.25);
    EXPECT_EQ(g->propagated, 2); // both paths reached the override
    EXPECT_FALSE(findField(*g, "label")->isNumeric());
}
