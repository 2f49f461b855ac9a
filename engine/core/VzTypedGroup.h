#pragma once

#include "engine/core/DefaultCamerasScope.h"
#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/core/VzTypedGroupIterator.h"
#include "engine/core/VzTypedSignal.h"
#include "kit/ClassInfo.h"
#include "kit/Delegate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace vudizi::group {

const ClassInfo& typedGroupClassInfo();

// An ordered list of member slots that updates and draws its members. Removing without
// splicing leaves an empty slot that the next add fills; a capped group hands its slots out in
// rotation when it recycles.
template <class T> class VzTypedGroup : public VzBaseGroup {
public:
    using MemberSignal = util::VzTypedSignal<void(const Ref<T>&)>;
    using Factory = std::function<Ref<T>()>;

    VzTypedGroup() = default;
    void construct(int32_t maxSize = 0) {
        _marker = 0;
        length = 0;
        members.clear();
        set_maxSize(maxSize);
        vudiziType = GROUP;
    }

    [[nodiscard]] const ClassInfo* classInfo() const noexcept override { return &typedGroupClassInfo(); }

    std::vector<Ref<T>> members;
    // Largest number of slots; 0 means no cap. Write through set_maxSize.
    int32_t maxSize = 0;

    [[nodiscard]] VzBasic* basicMemberAt(int32_t index) const override {
        return index >= 0 && static_cast<std::size_t>(index) < members.size() ? members[index].get()
                                                                              : nullptr;
    }

    const Ref<MemberSignal>& get_memberAdded() {
        if (!_memberAdded) _memberAdded = make<MemberSignal>();
        return _memberAdded;
    }
    const Ref<MemberSignal>& get_memberRemoved() {
        if (!_memberRemoved) _memberRemoved = make<MemberSignal>();
        return _memberRemoved;
    }

    int32_t set_maxSize(int32_t size) {
        maxSize = size == INT32_MIN ? INT32_MAX : std::abs(size);
        if (_marker >= maxSize) _marker = 0;
        if (maxSize == 0 || maxSize >= length) return maxSize;
        for (int32_t i = maxSize; i < length && i < memberCount(); ++i) {
            Ref<T> member = members[i];
            if (!member) continue;
            if (_memberRemoved) _memberRemoved->dispatch1(member);
            member->destroy();
        }
        if (memberCount() > maxSize) members.resize(maxSize);
        length = memberCount();
        return maxSize;
    }

    Ref<T> add(const Ref<T>& object) {
        if (!object) return nullptr;
        int32_t index = -1;
        if (findMemberOrFirstNull(object.get(), index)) return object;
        if (index != -1) {
            members[index] = object;
            if (index >= length) length = index + 1;
        } else {
            if (isFull()) return object;
            members.push_back(object);
            length++;
        }
        if (_memberAdded) _memberAdded->dispatch1(object);
        return object;
    }

    // What add does, for a caller that knows the group has no empty slot and does not hold
    // `object` (one it has just cleared and fills with objects it has just made): the same slot,
    // length and signal, without first reading every member, which makes filling a group of n
    // members n² reads. A listener to memberAdded may empty a slot, so with one this is add;
    // builds with checks read the members anyway and fall back to add where the caller was wrong.
    Ref<T> addNew(const Ref<T>& object) {
        if (!object || length != memberCount() || _memberAdded) return add(object);
#ifndef NDEBUG
        int32_t firstNull = -1;
        if (findMemberOrFirstNull(object.get(), firstNull) || firstNull != -1) return add(object);
#endif
        if (isFull()) return object;
        members.push_back(object);
        length++;
        return object;
    }

    Ref<T> insert(int32_t position, const Ref<T>& object) {
        if (!object) return nullptr;
        if (indexOf(object.get()) >= 0) return object;
        if (position >= 0 && position < length && position < memberCount() && !members[position]) {
            members[position] = object;
        } else {
            if (isFull()) return object;
            const auto at = static_cast<std::size_t>(std::clamp(position, 0, memberCount()));
            members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), object);
            length++;
        }
        if (_memberAdded) _memberAdded->dispatch1(object);
        return object;
    }

    Ref<T> remove(const Ref<T>& object, bool splice = false) {
        if (!object) return nullptr;
        const int32_t index = indexOf(object.get());
        if (index < 0) return nullptr;
        if (splice) {
            members.erase(members.begin() + index);
            length--;
        } else {
            members[index] = nullptr;
        }
        if (_memberRemoved) _memberRemoved->dispatch1(object);
        return object;
    }

    Ref<T> replace(const Ref<T>& oldObject, const Ref<T>& newObject) {
        const int32_t index = oldObject ? indexOf(oldObject.get()) : -1;
        if (index < 0) return nullptr;
        members[index] = newObject;
        if (_memberRemoved) _memberRemoved->dispatch1(oldObject);
        if (_memberAdded) _memberAdded->dispatch1(newObject);
        return newObject;
    }

    void clear() {
        length = 0;
        if (_memberRemoved) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                Ref<T> member = members[i];
                if (member) _memberRemoved->dispatch1(member);
            }
        }
        members.clear();
    }

    Ref<T> recycle(const ClassInfo* objectClass = nullptr, const Factory& objectFactory = nullptr,
                   bool force = false, bool revive = true) {
        if (maxSize > 0) {
            if (length < maxSize) return recycleCreateObject(objectClass, objectFactory);
            const int32_t slot = _marker;
            if (++_marker >= maxSize) _marker = 0;
            Ref<T> member = slot < memberCount() ? members[slot] : nullptr;
            // An empty slot of a full group gets a new object, so that a caller never receives
            // null where a member was promised (null only when nothing can be made).
            if (!member) {
                member = createObject(objectClass, objectFactory);
                if (member) placeInSlot(slot, member);
                return member;
            }
            if (revive) member->revive();
            return member;
        }
        Ref<T> available = getFirstAvailable(objectClass, force);
        if (available) {
            if (revive) available->revive();
            return available;
        }
        return recycleCreateObject(objectClass, objectFactory);
    }

    Ref<T> recycleCreateObject(const ClassInfo* objectClass, const Factory& objectFactory) {
        Ref<T> object = createObject(objectClass, objectFactory);
        if (object) add(object);
        return object;
    }

    [[nodiscard]] Ref<T> getFirstAvailable(const ClassInfo* objectClass = nullptr, bool force = false) const {
        for (int32_t i = 0; i < length && i < memberCount(); ++i) {
            const Ref<T>& m = members[i];
            if (m && !m->exists && isOfClass(m.get(), objectClass, force)) return m;
        }
        return nullptr;
    }

    [[nodiscard]] int32_t getFirstNull() const {
        for (int32_t i = 0; i < length && i < memberCount(); ++i)
            if (!members[i]) return i;
        return -1;
    }

    [[nodiscard]] Ref<T> getFirstExisting() const {
        return findFirst([](const T& m) { return m.exists; });
    }
    [[nodiscard]] Ref<T> getFirstAlive() const {
        return findFirst([](const T& m) { return m.exists && m.alive; });
    }
    [[nodiscard]] Ref<T> getFirstDead() const {
        return findFirst([](const T& m) { return !m.alive; });
    }

    [[nodiscard]] int32_t countLiving() const {
        return count([](const T& m) { return m.exists && m.alive; });
    }
    [[nodiscard]] int32_t countDead() const {
        return count([](const T& m) { return !m.alive; });
    }

    // A uniformly drawn slot between start and end inclusive (an end of 0 or less means the
    // length); empty slots can be drawn.
    [[nodiscard]] Ref<T> getRandom(int32_t start = 0, int32_t end = 0) const {
        if (start < 0) start = 0;
        if (end <= 0) end = length;
        const Ref<T>* picked = VzG::random->getObject(members, nullptr, start, end);
        return picked ? *picked : nullptr;
    }

    template <class F> void forEach(F&& function, bool recurse = false) {
        each([](const VzBasic&) { return true; }, function, recurse);
    }
    template <class F> void forEachAlive(F&& function, bool recurse = false) {
        each([](const VzBasic& m) { return m.exists && m.alive; }, function, recurse);
    }
    template <class F> void forEachDead(F&& function, bool recurse = false) {
        each([](const VzBasic& m) { return !m.alive; }, function, recurse);
    }
    template <class F> void forEachExists(F&& function, bool recurse = false) {
        each([](const VzBasic& m) { return m.exists; }, function, recurse);
    }
    // Recurses into every subgroup, and calls the function only for instances of objectClass.
    template <class F> void forEachOfType(const ClassInfo* objectClass, F&& function, bool recurse = false) {
        eachBasic(
            this, [](const VzBasic&) { return true; },
            [&](VzBasic& m) {
                if (!isOfClass(&m, objectClass, false)) return;
                if (T* typed = dynamic_cast<T*>(&m)) function(Ref<T>(typed));
            },
            recurse);
    }

    [[nodiscard]] VzTypedGroupIterator<T>
    iterator(std::function<bool(const Ref<T>&)> filter = nullptr) const {
        return VzTypedGroupIterator<T>(members, std::move(filter));
    }

    // The comparison of a and b is function(order, a, b); equal members keep their order.
    template <class F> void sort(F&& function, int32_t order = -1) {
        std::stable_sort(members.begin(), members.end(),
                         [&](const Ref<T>& a, const Ref<T>& b) { return function(order, a, b) < 0; });
    }

    void update(double elapsed) override {
        for (int32_t i = 0; i < length && i < memberCount(); ++i) {
            prefetchAhead(i, false);
            Ref<T> m = members[i];
            if (m && m->exists && m->active) m->update(elapsed);
        }
    }

    void draw() override {
        const DefaultCamerasScope lent(get_cameras());
        for (int32_t i = 0; i < length && i < memberCount(); ++i) {
            prefetchAhead(i, true);
            Ref<T> m = members[i];
            if (m && m->exists && m->visible) m->draw();
        }
    }

    void kill() override {
        for (int32_t i = 0; i < length && i < memberCount(); ++i) {
            Ref<T> m = members[i];
            if (m && m->exists) m->kill();
        }
        VzBasic::kill();
    }

    void revive() override {
        for (int32_t i = 0; i < length && i < memberCount(); ++i) {
            Ref<T> m = members[i];
            if (m && !m->exists) m->revive();
        }
        VzBasic::revive();
    }

    void destroy() override {
        VzBasic::destroy();
        if (_memberAdded) _memberAdded->destroy();
        if (_memberRemoved) _memberRemoved->destroy();
        _memberAdded = nullptr;
        _memberRemoved = nullptr;
        for (int32_t i = 0; i < length && i < memberCount(); ++i) {
            Ref<T> m = members[i];
            if (m) m->destroy();
        }
        members.clear();
        members.shrink_to_fit();
    }

protected:
    [[nodiscard]] int32_t memberCount() const { return static_cast<int32_t>(members.size()); }

    Ref<MemberSignal> _memberAdded;
    Ref<MemberSignal> _memberRemoved;
    int32_t _marker = 0;

private:
    [[nodiscard]] bool isFull() const { return maxSize > 0 && length >= maxSize; }

    // The slots are read where they stand now, as the loop will read them: a member that the one
    // running adds or removes is simply one hinted at or not.
    void prefetchAhead(int32_t i, bool forDraw) const noexcept {
        const std::size_t at = static_cast<std::size_t>(i);
        const std::size_t n = members.size();
        const auto slot = [&](std::size_t k) -> const VzBasic* {
            return at + k < n ? members[at + k].get() : nullptr;
        };
        prefetchMembersAhead(slot(1), slot(2), slot(3), forDraw);
    }

    // Add asks both whether the object is a member (any slot) and where the first empty slot
    // lies (within the length), and filling a cleared group asks it once a member.
    [[nodiscard]] bool findMemberOrFirstNull(const T* object, int32_t& firstNull) const {
        static_assert(sizeof(Ref<T>) == sizeof(T*), "a member reference is its pointer");
        firstNull = -1;
        const int32_t n = memberCount();
        const int32_t live = std::min(length, n);
        const Ref<T>* slots = members.data();
        int32_t i = live > 0 ? findSlot(slots, live, object, true) : 0;
        if (i < live) {
            if (slots[i].get() == object) return true;
            firstNull = i++;
        }
        return i < n && findSlot(slots + i, n - i, object, false) < n - i;
    }

    [[nodiscard]] int32_t indexOf(const T* object) const {
        for (int32_t i = 0; i < memberCount(); ++i)
            if (members[i].get() == object) return i;
        return -1;
    }

    static bool isOfClass(const VzBasic* object, const ClassInfo* objectClass, bool exact) {
        if (!objectClass) return true;
        const ClassInfo* info = object->classInfo();
        if (!info) return false;
        return exact ? info->name() == objectClass->name() : info->isA(*objectClass);
    }

    static Ref<T> createObject(const ClassInfo* objectClass, const Factory& objectFactory) {
        if (objectFactory) return objectFactory();
        if (objectClass) return refCast<T>(objectClass->create());
        return nullptr;
    }

    void placeInSlot(int32_t slot, const Ref<T>& object) {
        if (indexOf(object.get()) >= 0 || slot >= memberCount()) return;
        members[slot] = object;
        if (_memberAdded) _memberAdded->dispatch1(object);
    }

    template <class P> [[nodiscard]] Ref<T> findFirst(P&& predicate) const {
        for (int32_t i = 0; i < length && i < memberCount(); ++i)
            if (members[i] && predicate(*members[i])) return members[i];
        return nullptr;
    }

    template <class P> [[nodiscard]] int32_t count(P&& predicate) const {
        int32_t n = -1;
        for (int32_t i = 0; i < length && i < memberCount(); ++i) {
            if (!members[i]) continue;
            if (n < 0) n = 0;
            if (predicate(*members[i])) n++;
        }
        return n;
    }

    template <class P, class F> void each(P&& filter, F& function, bool recurse) {
        eachBasic(
            this, filter,
            [&](VzBasic& m) {
                if (T* typed = dynamic_cast<T*>(&m)) function(Ref<T>(typed));
            },
            recurse);
    }

    // Walks any group by slot, recursing into subgroups before handing the subgroup itself on.
    template <class P, class F>
    static void eachBasic(const VzBaseGroup* group, P& filter, F&& visit, bool recurse) {
        for (int32_t i = 0; i < group->length; ++i) {
            Ref<VzBasic> m(group->basicMemberAt(i));
            if (!m || !filter(*m)) continue;
            if (recurse) {
                if (const VzBaseGroup* sub = resolveGroup(m.get())) eachBasic(sub, filter, visit, true);
            }
            visit(*m);
        }
    }
};

using VzGroup = VzTypedGroup<VzBasic>;

} // namespace vudizi::group
