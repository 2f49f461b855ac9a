/*
 * Keeps one process-wide table of class records keyed by dotted name, and answers questions about
 * a class by walking up its parent links. Records enter through registerClass() and are found
 * again by byName(), while the free functions start from an object's own classInfo(). The mutex
 * guards the table alone; the parent walks take no lock.
 */
#include "kit/ClassInfo.h"

#include <map>
#include <mutex>

namespace vudizi {

namespace {

struct Registry {
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName;
    std::mutex lock;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

const ClassInfo& ClassInfo::registerClass(std::unique_ptr<ClassInfo> info) {
    Registry& r = registry();
    const std::lock_guard hold(r.lock);
    // With a name already present, try_emplace leaves info unmoved: the first record stays and is
    // returned, and the new one is destroyed on return.
    auto [it, added] = r.byName.try_emplace(info->_name, std::move(info));
    return *it->second;
}

const ClassInfo* ClassInfo::byName(std::string_view dottedName) {
    Registry& r = registry();
    const std::lock_guard hold(r.lock);
    const auto it = r.byName.find(dottedName);
    return it == r.byName.end() ? nullptr : it->second.get();
}

std::string ClassInfo::shortName() const {
    const auto dot = _name.rfind('.');
    return dot == std::string::npos ? _name : _name.substr(dot + 1);
}

bool ClassInfo::isA(const ClassInfo& other) const noexcept {
    for (const ClassInfo* c = this; c; c = c->_parent)
        if (c == &other) return true;
    return false;
}

Ref<RefCounted> ClassInfo::create() const { return _factory ? _factory() : Ref<RefCounted>(); }

const FieldInfo* ClassInfo::findField(std::string_view fieldName) const {
    // Nearest class first, so a subclass field hides a parent's field of the same name.
    for (const ClassInfo* c = this; c; c = c->_parent)
        for (const FieldInfo& f : c->_fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

std::vector<std::string> ClassInfo::allFieldNames() const {
    // Gathered from child to root, then read backwards; a name declared at two levels appears
    // twice.
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->_parent) chain.push_back(c);
    std::vector<std::string> names;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->_fields) names.push_back(f.name);
    return names;
}

const FieldInfo* findField(const RefCounted& object, std::string_view name) {
    const ClassInfo* info = object.classInfo();
    return info ? info->findField(name) : nullptr;
}

bool hasField(const RefCounted& object, std::string_view name) { return findField(object, name) != nullptr; }

Dynamic getField(const RefCounted& object, std::string_view name) {
    const FieldInfo* f = findField(object, name);
    return f ? f->get(object) : Dynamic();
}

bool setField(RefCounted& object, std::string_view name, const Dynamic& value) {
    const FieldInfo* f = findField(object, name);
    // A property registered with a null setter has an empty set function.
    if (!f || !f->set) return false;
    f->set(object, value);
    return true;
}

} // namespace vudizi
