/*
 * Checks a group that keeps its members in a list of slots, where removing a member may leave an
 * empty slot for a later one. Small member classes write their calls to a shared log, and
 * SignalLog does the same for the group's added and removed signals, so tests can compare the
 * order of events as well as the result. The cases cover filling, cutting and recycling slots,
 * loops whose members change the group while it runs, and the loan of cameras during draw. The
 * last test checks the slot search alone against a simple loop.
 */
#include "engine/core/VzTypedGroup.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/graphics/VzCamera.h"
#include "kit/Delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vudizi;
using group::VzGroup;

namespace {

// A member that reports its calls. The log is borrowed and may be null; when set, it has to
// outlive the member's last call.
class Member : public VzBasic {
    VZ_CLASS_INFO()
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    int32_t updates = 0;
    void update(double) override {
        updates++;
        if (log) log->push_back("update " + name);
    }
    void destroy() override {
        // Logged before the base call, which in turn goes through set_exists. That is why the
        // tests expect "destroy a" ahead of "exists a".
        if (log) log->push_back("destroy " + name);
        VzBasic::destroy();
    }
    bool set_alive(bool v) override {
        // The entry leaves out the value, so kill and revive produce the same text and tests must
        // read the flags to tell them apart.
        if (log) log->push_back("alive " + name);
        return VzBasic::set_alive(v);
    }
    bool set_exists(bool v) override {
        if (log) log->push_back("exists " + name);
        return VzBasic::set_exists(v);
    }
};

// Adds no behaviour. It gives recycle a member whose class derives from the one asked for but is
// not equal to it.
class SubMember : public Member {
    VZ_CLASS_INFO()
};

const ClassInfo& Member::staticClass() {
    // Built once, on the first call, and linked to the parent's info, which lets a SubMember count
    // as a Member.
    static const ClassInfo& info = ClassInfo::define<Member>("test.Member", &VzBasic::staticClass()).done();
    return info;
}
const ClassInfo& SubMember::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<SubMember>("test.SubMember", &Member::staticClass()).done();
    return info;
}

Ref<Member> member(const std::string& name, std::vector<std::string>* log = nullptr) {
    auto m = make<Member>();
    m->name = name;
    m->log = log;
    return m;
}

// Records what the group's signals announce.
struct SignalLog {
    std::vector<std::string> entries;
    void watch(VzGroup& g) {
        // The lambdas capture this, so the SignalLog must not move or end while the group can
        // still signal. Their cast requires that a watched group holds Member objects only.
        g.get_memberAdded()->add(Delegate<void(const Ref<VzBasic>&)>::lambda(
            [this](const Ref<VzBasic>& m) { entries.push_back("added " + static_cast<Member&>(*m).name); }));
        g.get_memberRemoved()->add(Delegate<void(const Ref<VzBasic>&)>::lambda([this](const Ref<VzBasic>& m) {
            entries.push_back("removed " + static_cast<Member&>(*m).name);
        }));
    }
};

// Gives the slots as names, with "-" for an empty one, so that a comparison shows position and
// gaps too.
std::vector<std::string> slots(const VzGroup& g) {
    std::vector<std::string> out;
    for (const auto& m : g.members) out.push_back(m ? static_cast<Member&>(*m).name : "-");
    return out;
}

class VzTypedGroupTest : public ::testing::Test {
protected:
    // The globals are reset on both sides of a test, so default cameras or signals changed in one
    // do not leak into the next.
    void SetUp() override { VzG::staticInit(); }
    void TearDown() override { VzG::staticInit(); }
};

} // namespace

TEST_F(VzTypedGroupTest, AddFillsEmptySlotsRespectsMaxSizeAndIgnoresDuplicates) {
    auto g = make<VzGroup>(3);
    SignalLog log;
    log.watch(*g);
    auto a = member("a"), b = member("b"), c = member("c"), d = member("d");
    EXPECT_EQ(g->add(nullptr), nullptr);
    g->add(a);
    g->add(b);
    g->add(c);
    // The return value does not tell whether the member went in. A duplicate and a member refused
    // by a full group both come back as given, and neither sends a signal.
    EXPECT_EQ(g->add(a), a);
    EXPECT_EQ(g->add(d), d);
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"a", "b", "c"}));

    g->remove(b);
    // Without splice the slot is emptied but still counted, so length stays 3 and d later takes
    // slot 1 without growing the group.
    EXPECT_EQ(g->length, 3);
    g->add(d);
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"a", "d", "c"}));
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"added a", "added b", "added c", "removed b", "added d"}));
}

TEST_F(VzTypedGroupTest, RemoveWithAndWithoutSpliceInsertAndReplace) {
    auto g = make<VzGroup>();
    auto a = member("a"), b = member("b"), c = member("c"), x = member("x");
    g->add(a);
    g->add(b);
    g->add(c);
    EXPECT_EQ(g->remove(x), nullptr);
    // Splicing closes the gap at once, so the later members move down and the length drops to 2.
    g->remove(b, true);
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(g->length, 2);
    // Slot 1 is taken by c, so c moves up to make room. The insert at 0 further down meets an
    // empty slot and fills it without moving the others.
    g->insert(1, b);
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"a", "b", "c"}));
    g->remove(a);
    g->insert(0, x);
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"x", "b", "c"}));
    EXPECT_EQ(g->replace(b, a), a);
    // By now b is no longer in the group, so there is nothing to replace and the answer is null.
    EXPECT_EQ(g->replace(b, a), nullptr);
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"x", "a", "c"}));
}

TEST_F(VzTypedGroupTest, LoweringMaxSizeAnnouncesAndDestroysTheCutMembers) {
    std::vector<std::string> life;
    auto g = make<VzGroup>();
    SignalLog log;
    for (const char* n : {"a", "b", "c", "d"}) g->add(member(n, &life));
    // Watching begins after the four adds, so the log holds nothing but what the cut announces.
    log.watch(*g);
    // A cap of 0 means no limit and must not be read as room for no members.
    g->set_maxSize(0);
    EXPECT_EQ(g->length, 4);
    // The sign is dropped, so -2 becomes a cap of 2. Slots 2 and 3 are cut, and their members are
    // destroyed, not just released.
    g->set_maxSize(-2);
    EXPECT_EQ(g->maxSize, 2);
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"removed c", "removed d"}));
    EXPECT_EQ(life, (std::vector<std::string>{"destroy c", "exists c", "destroy d", "exists d"}));
}

TEST_F(VzTypedGroupTest, CountsAndFirstQueries) {
    auto g = make<VzGroup>();
    // A group with no slots answers -1, which differs from the 0 given further down when there are
    // members but none is alive.
    EXPECT_EQ(g->countLiving(), -1);
    EXPECT_EQ(g->countDead(), -1);
    auto a = member("a"), b = member("b"), c = member("c");
    g->add(a);
    g->add(b);
    g->add(c);
    // This leaves slot 0 empty, and an empty slot counts as neither living nor dead: c is the one
    // living member and b the one dead.
    g->remove(a);
    b->kill();
    EXPECT_EQ(g->countLiving(), 1);
    EXPECT_EQ(g->countDead(), 1);
    EXPECT_EQ(g->getFirstNull(), 0);
    EXPECT_EQ(g->getFirstDead(), b);
    EXPECT_EQ(g->getFirstAlive(), c);
    EXPECT_EQ(g->getFirstExisting(), c);
    // Available means not existing, which killing b has brought about. The empty slot ahead of it
    // is passed over.
    EXPECT_EQ(g->getFirstAvailable(), b);
    c->kill();
    EXPECT_EQ(g->countLiving(), 0);
}

TEST_F(VzTypedGroupTest, RecycleOnAFullFixedGroupRotatesAndRevives) {
    auto g = make<VzGroup>(3);
    const ClassInfo* cls = &Member::staticClass();
    std::vector<Ref<VzBasic>> made;
    // The group starts empty, so these three calls create members until the cap is reached. After
    // that, recycle can only reuse them.
    for (int i = 0; i < 3; ++i) made.push_back(g->recycle(cls));
    EXPECT_EQ(g->length, 3);
    for (auto& m : made) m->kill();
    // Nothing is killed between the calls, so on the fourth turn member 0 already exists again. It
    // is handed out all the same: a full capped group goes round in order and does not look for a
    // dead member.
    for (int i : {0, 1, 2, 0}) {
        Ref<VzBasic> r = g->recycle(cls);
        EXPECT_EQ(r, made[i]);
        EXPECT_TRUE(r->exists);
        EXPECT_TRUE(r->alive);
    }
}

TEST_F(VzTypedGroupTest, RecycleOnAFullGroupWithAnEmptySlotFillsIt) {
    auto g = make<VzGroup>(2);
    const ClassInfo* cls = &Member::staticClass();
    auto first = g->recycle(cls);
    auto second = g->recycle(cls);
    g->remove(first);
    // The length is still 2, so the group counts as full although slot 0 is empty. The rotation
    // arrives at that slot and has to make a member for it rather than revive null.
    Ref<VzBasic> r = g->recycle(cls);
    ASSERT_TRUE(r);
    EXPECT_NE(r, first);
    EXPECT_EQ(g->members[0], r);
    // Without a way to make one, the empty slot gives null and nothing breaks.
    g->remove(second);
    // Neither a class nor a factory is given, so no member can be made for the empty slot.
    EXPECT_EQ(g->recycle(), nullptr);
    EXPECT_EQ(g->members[1], nullptr);
}

TEST_F(VzTypedGroupTest, RecycleInAGrowingGroupWithAndWithoutForce) {
    auto g = make<VzGroup>();
    auto sub = make<SubMember>();
    g->add(sub);
    sub->kill();
    // The third argument demands the exact class. The dead SubMember does not qualify, so a new
    // Member is added behind it.
    const Ref<VzBasic> exact = g->recycle(&Member::staticClass(), nullptr, true);
    ASSERT_EQ(g->members.size(), 2u);
    EXPECT_EQ(exact, g->members[1]);
    EXPECT_EQ(g->length, 2);
    EXPECT_FALSE(sub->exists);
    // Without that demand a subclass will do, so the dead one is revived instead of the group
    // growing.
    EXPECT_EQ(g->recycle(&Member::staticClass()), sub);
    EXPECT_TRUE(sub->exists);
    int made = 0;
    // Both members exist at this point, so there is none to reuse and the factory runs once; its
    // result goes to the end.
    auto fromFactory = g->recycle(nullptr, [&] {
        made++;
        return Ref<VzBasic>(member("f"));
    });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(g->members.back(), fromFactory);
}

TEST_F(VzTypedGroupTest, UpdateReadsTheLengthAgainAtEveryStep) {
    std::vector<std::string> log;
    auto g = make<VzGroup>();
    auto late = member("late", &log);
    class Spawner : public Member {
    public:
        VzGroup* group = nullptr;
        Ref<VzBasic> spawn;
        void update(double e) override {
            Member::update(e);
            // The exchange clears spawn before add is entered, so a second update would not add
            // the same member again.
            if (spawn) group->add(std::exchange(spawn, nullptr));
        }
    };
    auto s = make<Spawner>();
    s->name = "spawner";
    s->log = &log;
    s->group = g.get();
    s->spawn = late;
    g->add(s);
    auto hidden = member("inactive", &log);
    // An inactive member stays in its slot but is skipped, and so it must be missing from the log.
    hidden->set_active(false);
    g->add(hidden);
    g->update(0.1);
    // The late member is added while the loop is at slot 0, and lands in slot 2. It is updated in
    // the same pass, which works only if the length is not fixed before the loop.
    EXPECT_EQ(log, (std::vector<std::string>{"update spawner", "update late"}));
}

// The loops look at the slots ahead of the member they run: a member that empties the group, or
// splices out the ones after it, leaves nothing stale for them to read.
TEST_F(VzTypedGroupTest, AMemberMayEmptyTheGroupOrSpliceOutTheNextOnesWhileItRuns) {
    class Emptier : public Member {
    public:
        VzGroup* group = nullptr;
        bool splice = false;
        void run() {
            if (log) log->push_back("run " + name);
            if (!splice) {
                group->clear();
                return;
            }
            // Stops at two, which leaves the member called first and the emptier itself.
            while (group->members.size() > 2) {
                // A copy, not a reference into the list: the splice changes the list while the
                // member is still being handled.
                const Ref<VzBasic> last = group->members.back();
                group->remove(last, true);
            }
        }
        void update(double) override { run(); }
        void draw() override { run(); }
    };
    for (const bool drawing : {false, true}) {
        for (const bool splice : {false, true}) {
            std::vector<std::string> log;
            auto g = make<VzGroup>();
            g->add(member("first", &log));
            auto emptier = make<Emptier>();
            emptier->name = "emptier";
            emptier->log = &log;
            emptier->group = g.get();
            emptier->splice = splice;
            g->add(emptier);
            // Five members behind the emptier give the loop slots it could have looked at before
            // they vanished.
            for (int i = 0; i < 5; ++i) g->add(member("after " + std::to_string(i), &log));
            if (drawing)
                g->draw();
            else
                g->update(0.1);
            // Member does not log its draw, so "first" appears in the update runs only. No "after"
            // entry may show up in any run.
            const std::vector<std::string> ran =
                drawing ? std::vector<std::string>{"run emptier"}
                        : std::vector<std::string>{"update first", "run emptier"};
            EXPECT_EQ(log, ran) << "drawing " << drawing << ", splice " << splice;
            EXPECT_EQ(g->members.size(), splice ? 2u : 0u);
        }
    }
}

TEST_F(VzTypedGroupTest, ForEachRecursesIntoSubgroupsBeforeTheSubgroup) {
    auto outer = make<VzGroup>();
    auto inner = make<VzGroup>();
    auto a = member("a"), b = member("b");
    outer->add(a);
    outer->add(inner);
    inner->add(b);
    std::vector<const VzBasic*> seen;
    outer->forEach([&](const Ref<VzBasic>& m) { seen.push_back(m.get()); }, true);
    // With recursion on, a subgroup's members come before the subgroup itself: b is seen ahead of
    // inner.
    EXPECT_EQ(seen, (std::vector<const VzBasic*>{a.get(), b.get(), inner.get()}));
    seen.clear();
    outer->forEach([&](const Ref<VzBasic>& m) { seen.push_back(m.get()); });
    EXPECT_EQ(seen, (std::vector<const VzBasic*>{a.get(), inner.get()}));
    b->kill();
    seen.clear();
    outer->forEachAlive([&](const Ref<VzBasic>& m) { seen.push_back(m.get()); }, true);
    // The dead b is left out, but inner is itself alive and is still visited.
    EXPECT_EQ(seen, (std::vector<const VzBasic*>{a.get(), inner.get()}));
}

TEST_F(VzTypedGroupTest, KillReviveAndDestroyReachTheMembers) {
    std::vector<std::string> log;
    auto g = make<VzGroup>();
    g->add(member("a", &log));
    g->kill();
    EXPECT_EQ(log, (std::vector<std::string>{"alive a", "exists a"}));
    EXPECT_FALSE(g->exists);
    log.clear();
    // The same two setters run as for kill, now with true, so the log reads the same.
    g->revive();
    EXPECT_EQ(log, (std::vector<std::string>{"alive a", "exists a"}));
    log.clear();
    g->destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"destroy a", "exists a"}));
    EXPECT_TRUE(g->members.empty());
    // The member list is empty after destroy, so a later update finds nothing to run, and
    // destroying twice must also do no harm.
    g->update(0.1);
    g->destroy();
}

TEST_F(VzTypedGroupTest, IteratorSortAndClear) {
    auto g = make<VzGroup>();
    auto a = member("a"), b = member("b"), c = member("c");
    g->add(a);
    g->add(b);
    // The iterator covers the slots there were when it was made. The c added afterwards is in the
    // group but is not visited.
    auto it = g->iterator();
    g->add(c);
    std::vector<std::string> seen;
    while (it.hasNext()) seen.push_back(static_cast<Member&>(*it.next()).name);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    auto none = g->iterator([](const Ref<VzBasic>&) { return false; });
    EXPECT_FALSE(none.hasNext());
    // Going past the end gives null instead of failing.
    EXPECT_EQ(none.next(), nullptr);

    // A comparator that calls everything equal keeps the order (stable).
    g->sort([](int32_t, const Ref<VzBasic>&, const Ref<VzBasic>&) { return 0; });
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"a", "b", "c"}));
    // The order passed to sort reaches the comparator as its first argument. With 1, a compared
    // with b gives 1, which puts a behind b, so the names come out descending.
    g->sort(
        [](int32_t order, const Ref<VzBasic>& x, const Ref<VzBasic>& y) {
            return static_cast<Member&>(*x).name < static_cast<Member&>(*y).name ? order : -order;
        },
        1);
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"c", "b", "a"}));

    SignalLog log;
    log.watch(*g);
    g->clear();
    EXPECT_EQ(g->length, 0);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"removed c", "removed b", "removed a"}));
    // Clearing lets members go without killing or destroying them, unlike lowering the cap.
    EXPECT_TRUE(a->exists);
}

TEST_F(VzTypedGroupTest, DrawLendsTheGroupsCamerasToItsMembers) {
    class Probe : public VzBasic {
    public:
        // Holds what get_cameras answered during draw, which for a member without its own list is
        // the default list of that moment.
        VzCameraListRef seen;
        void draw() override { seen = get_cameras(); }
    };
    auto g = make<VzGroup>();
    auto plain = make<Probe>();
    auto own = make<Probe>();
    auto groupCameras = std::make_shared<VzCameraList>();
    auto ownCameras = std::make_shared<VzCameraList>();
    own->set_cameras(ownCameras);
    g->set_cameras(groupCameras);
    g->add(plain);
    g->add(own);
    // The group swaps the default list for its own while drawing, so the old one is kept here to
    // check that it is put back.
    const VzCameraListRef defaults = VzCamera::get_defaultCameras();
    g->draw();
    EXPECT_EQ(plain->seen, groupCameras);
    EXPECT_EQ(own->seen, ownCameras);
    EXPECT_EQ(VzCamera::get_defaultCameras(), defaults);
}

TEST_F(VzTypedGroupTest, DrawGivesTheDefaultCamerasBackWhenAMemberThrows) {
    class Thrower : public VzBasic {
    public:
        void draw() override { throw std::runtime_error("draw failed"); }
    };
    auto g = make<VzGroup>();
    g->set_cameras(std::make_shared<VzCameraList>());
    g->add(make<Thrower>());
    const VzCameraListRef defaults = VzCamera::get_defaultCameras();
    // The exception must pass through draw and the default list must still be restored. Otherwise
    // later draws elsewhere would use this group's cameras.
    EXPECT_THROW(g->draw(), std::runtime_error);
    EXPECT_EQ(VzCamera::get_defaultCameras(), defaults);
}

// A long group: the empty slot and the member asked for lie in any place of the slots, before and
// after each other, inside and at the end of them.
TEST_F(VzTypedGroupTest, AddInALongGroupFindsTheFirstEmptySlotAndEveryMember) {
    auto g = make<VzGroup>();
    std::vector<Ref<Member>> all;
    for (int i = 0; i < 30; ++i) all.push_back(member("m" + std::to_string(i)));
    for (const auto& m : all) g->add(m);
    // Adding members that are already there has to find them at the start, middle and end and
    // change nothing.
    for (const int at : {0, 7, 8, 15, 16, 24, 29}) EXPECT_EQ(g->add(all[at]), all[at]);
    EXPECT_EQ(g->members.size(), 30u);

    g->remove(all[17]);
    g->remove(all[9]);
    // With slots 9 and 17 empty, the search may not stop at the first gap: member 10 or 29 would
    // then be put in a second time. The places lie before, between and behind the gaps.
    for (const int at : {3, 8, 10, 16, 18, 23, 29}) g->add(all[at]);
    EXPECT_EQ(g->members.size(), 30u);
    auto x = member("x"), y = member("y"), z = member("z");
    g->add(x);
    EXPECT_EQ(g->members[9], x);
    g->add(y);
    EXPECT_EQ(g->members[17], y);
    // Both gaps are filled by now, so z is appended as the 31st slot.
    g->add(z);
    EXPECT_EQ(g->members.size(), 31u);
    EXPECT_EQ(g->members[30], z);
    EXPECT_EQ(g->length, 31);
}

// A group just cleared and filled with new members ends as add leaves it: the same slots,
// length, cap and signals, whichever way each member went in.
TEST_F(VzTypedGroupTest, AddNewLeavesAFreshlyFilledGroupAsAddDoes) {
    // A cap of 0 is unlimited and takes all five names, while a cap of 3 refuses d and e, which
    // both calls still return.
    for (const int32_t cap : {0, 3}) {
        for (const bool watched : {false, true}) {
            auto byAdd = make<VzGroup>(cap);
            auto byAddNew = make<VzGroup>(cap);
            SignalLog addLog;
            SignalLog addNewLog;
            if (watched) {
                addLog.watch(*byAdd);
                addNewLog.watch(*byAddNew);
            }
            for (auto* g : {byAdd.get(), byAddNew.get()}) {
                // One member goes in and out first, so the comparison starts from a group that was
                // used and cleared, not from a new one.
                g->add(member("old"));
                g->clear();
            }
            for (const char* name : {"a", "b", "c", "d", "e"}) {
                const auto m = member(name);
                EXPECT_EQ(byAdd->add(m), m);
                EXPECT_EQ(byAddNew->addNew(m), m);
            }
            EXPECT_EQ(byAddNew->addNew(nullptr), nullptr);
            EXPECT_EQ(slots(*byAddNew), slots(*byAdd)) << "cap " << cap;
            EXPECT_EQ(byAddNew->length, byAdd->length);
            EXPECT_EQ(addNewLog.entries, addLog.entries);
        }
    }
}

// A listener to the added signal may leave an empty slot behind, which the next member fills.
TEST_F(VzTypedGroupTest, AddNewAfterAListenerEmptiedASlotFillsIt) {
    auto g = make<VzGroup>();
    auto a = member("a");
    g->add(a);
    g->get_memberAdded()->add(Delegate<void(const Ref<VzBasic>&)>::lambda([&](const Ref<VzBasic>& added) {
        // Adding b empties slot 0 behind it. Then c must find that slot, so addNew cannot simply
        // append to the end; the second removal of a finds nothing.
        if (added != a) g->remove(a);
    }));
    g->addNew(member("b"));
    g->addNew(member("c"));
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"c", "b"}));
}

#ifndef NDEBUG
// Builds with checks catch a caller that was wrong about the group and do what add does.
TEST_F(VzTypedGroupTest, AddNewOnAGroupWithAnEmptySlotOrTheMemberActsAsAdd) {
    auto g = make<VzGroup>();
    auto a = member("a"), b = member("b"), c = member("c");
    g->add(a);
    g->add(b);
    // The member is already present, and a plain append would list it twice.
    EXPECT_EQ(g->addNew(a), a);
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"a", "b"}));
    g->remove(a);
    g->addNew(c);
    EXPECT_EQ(slots(*g), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(g->length, 2);
}
#endif

// The slot search reads blocks of slots where the processor can and the rest one by one: every
// length and every place of the object or of an empty slot, against a plain walk.
TEST(VzBaseGroupFindSlot, AgreesWithAWalkOverEveryLengthAndPlace) {
    int cells[64] = {};
    // The filler slots use at most the first 40 cells, so the address of the last one never
    // matches by accident.
    const void* object = &cells[63];
    // The reference answer: the first slot that holds the object or, with orNull, is empty, and
    // the slot count when there is none.
    const auto walk = [&](const std::vector<const void*>& slots, bool orNull) {
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i] == object || (orNull && !slots[i])) return static_cast<int32_t>(i);
        return static_cast<int32_t>(slots.size());
    };
    for (int32_t count = 0; count <= 40; ++count) {
        // The value -1 leaves the object out, as it does for the empty slot in the loop below, so
        // the not-found answer is tested too.
        for (int32_t objectAt = -1; objectAt < count; ++objectAt) {
            for (int32_t nullAt = -1; nullAt < count; ++nullAt) {
                std::vector<const void*> slots;
                for (int32_t i = 0; i < count; ++i) slots.push_back(&cells[i]);
                if (objectAt >= 0) slots[static_cast<std::size_t>(objectAt)] = object;
                // Written after the object, so when both fall on the same place the slot is empty
                // and the object is absent.
                if (nullAt >= 0) slots[static_cast<std::size_t>(nullAt)] = nullptr;
                for (const bool orNull : {false, true})
                    ASSERT_EQ(group::VzBaseGroup::findSlot(slots.data(), count, object, orNull),
                              walk(slots, orNull))
                        << "count " << count << ", object at " << objectAt << ", empty at " << nullAt
                        << (orNull ? ", or empty" : "");
            }
        }
    }
}
