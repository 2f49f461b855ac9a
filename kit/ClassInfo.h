#pragma once

#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vudizi {

// One member reachable by name. The Dynamic pair serves readers and scripts; the double pair
// is the fast path of tweens and bars (absent for non-numeric members).
struct FieldInfo {
    std::string name;
    std::function<Dynamic(const RefCounted&)> get;
    std::function<void(RefCounted&, const Dynamic&)> set;
    std::function<double(const RefCounted&)> getFloat;
    std::function<void(RefCounted&, double)> setFloat;

    [[nodiscard]] bool isNumeric() const noexcept { return static_cast<bool>(getFloat); }
    [[nodiscard]] bool isWritable() const noexcept { return static_cast<bool>(set); }
};

// The run-time record of a class: dotted name, parent, factory and the members reachable by
// name. Made once per class by define<T>() inside the class's staticClass(); lookups walk the
// parent chain. Setters registered with prop() are the class's (virtual) property setters, so
// a write by name behaves like a write in code.
class ClassInfo {
public:
    using Factory = std::function<Ref<RefCounted>()>;

    template <class T> class Builder;

    template <class T>
    [[nodiscard]] static Builder<T> define(std::string dottedName, const ClassInfo* parent);

    // A registered class by dotted name, or null.
    [[nodiscard]] static const ClassInfo* byName(std::string_view dottedName);

    [[nodiscard]] const std::string& name() const noexcept { return _name; }
    // The last part of the dotted name.
    [[nodiscard]] std::string shortName() const;
    [[nodiscard]] const ClassInfo* parent() const noexcept { return _parent; }
    [[nodiscard]] bool isA(const ClassInfo& other) const noexcept;
    // A new instance made without arguments; null when the class has no factory.
    [[nodiscard]] Ref<RefCounted> create() const;

    [[nodiscard]] const FieldInfo* findField(std::string_view fieldName) const;
    [[nodiscard]] const std::vector<FieldInfo>& ownFields() const noexcept { return _fields; }
    // Every field name, the root class's first.
    [[nodiscard]] std::vector<std::string> allFieldNames() const;

    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

private:
    ClassInfo(std::string name, const ClassInfo* parent) : _name(std::move(name)), _parent(parent) {}
    static const ClassInfo& registerClass(std::unique_ptr<ClassInfo> info);

    std::string _name;
    const ClassInfo* _parent;
    Factory _factory;
    std::vector<FieldInfo> _fields;
};

// Reads and writes of members by name on any object; false / null when the object has no such
// member or it cannot be written.
[[nodiscard]] const FieldInfo* findField(const RefCounted& object, std::string_view name);
[[nodiscard]] bool hasField(const RefCounted& object, std::string_view name);
[[nodiscard]] Dynamic getField(const RefCounted& object, std::string_view name);
bool setField(RefCounted& object, std::string_view name, const Dynamic& value);

namespace detail {

template <class V> Dynamic toDynamic(const V& v) {
    if constexpr (std::is_same_v<V, Dynamic>)
        return v;
    else if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int32_t> || std::is_same_v<V, double> ||
                       std::is_same_v<V, std::string>)
        return Dynamic(v);
    else if constexpr (std::is_enum_v<V>)
        return Dynamic(static_cast<int32_t>(v));
    else if constexpr (std::is_integral_v<V>)
        return Dynamic(static_cast<int32_t>(v));
    else if constexpr (std::is_floating_point_v<V>)
        return Dynamic(static_cast<double>(v));
    else
        return Dynamic(v);
}

template <class V> V fromDynamic(const Dynamic& d) {
    if constexpr (std::is_same_v<V, Dynamic>)
        return d;
    else if constexpr (std::is_same_v<V, bool>)
        return d.asBool();
    else if constexpr (std::is_enum_v<V>)
        return static_cast<V>(d.asInt());
    else if constexpr (std::is_integral_v<V>)
        return static_cast<V>(d.asInt());
    else if constexpr (std::is_floating_point_v<V>)
        return static_cast<V>(d.asFloat());
    else if constexpr (std::is_same_v<V, std::string>)
        return d.isString() ? d.asString() : d.toString();
    else
        return V(Ref<typename V::element_type>(d.getObjectAs<typename V::element_type>()));
}

template <class V> inline constexpr bool isNumeric = std::is_arithmetic_v<V>;

template <class V> double toDouble(const V& v) { return static_cast<double>(v); }

} // namespace detail

template <class T> class ClassInfo::Builder {
public:
    // A plain public member.
    template <class V> Builder& field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.get = [member](const RefCounted& o) { return detail::toDynamic(static_cast<const T&>(o).*member); };
        f.set = [member](RefCounted& o, const Dynamic& v) {
            static_cast<T&>(o).*member = detail::fromDynamic<V>(v);
        };
        if constexpr (detail::isNumeric<V>) {
            f.getFloat = [member](const RefCounted& o) {
                return static_cast<double>(static_cast<const T&>(o).*member);
            };
            f.setFloat = [member](RefCounted& o, double v) {
                static_cast<T&>(o).*member = static_cast<V>(v);
            };
        }
        _info->_fields.push_back(std::move(f));
        return *this;
    }

    // A public member a base class declares: read and written through T all the same.
    template <class V, class C>
    requires(std::is_base_of_v<C, T> && !std::is_same_v<C, T>) Builder& field(std::string name,
                                                                              V C::*inherited) {
        return field(std::move(name), static_cast<V T::*>(inherited));
    }

    // A property with a getter and, unless null, a setter (its return value is ignored).
    template <class G, class S> Builder& prop(std::string name, G getter, S setter) {
        using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        FieldInfo f;
        f.name = std::move(name);
        f.get = [getter](const RefCounted& o) {
            return detail::toDynamic(std::invoke(getter, static_cast<const T&>(o)));
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            f.set = [setter](RefCounted& o, const Dynamic& v) {
                std::invoke(setter, static_cast<T&>(o), detail::fromDynamic<V>(v));
            };
        }
        if constexpr (detail::isNumeric<V>) {
            f.getFloat = [getter](const RefCounted& o) {
                return static_cast<double>(std::invoke(getter, static_cast<const T&>(o)));
            };
            if constexpr (!std::is_same_v<S, std::nullptr_t>) {
                f.setFloat = [setter](RefCounted& o, double v) {
                    std::invoke(setter, static_cast<T&>(o), static_cast<V>(v));
                };
            }
        }
        _info->_fields.push_back(std::move(f));
        return *this;
    }

    Builder& factory(Factory f) {
        _info->_factory = std::move(f);
        return *this;
    }

    // Registers the record; the returned reference lives for the program.
    const ClassInfo& done() { return ClassInfo::registerClass(std::move(_info)); }

private:
    friend class ClassInfo;
    explicit Builder(std::unique_ptr<ClassInfo> info) : _info(std::move(info)) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            _info->_factory = [] { return Ref<RefCounted>(make<T>()); };
    }
    std::unique_ptr<ClassInfo> _info;
};

template <class T> ClassInfo::Builder<T> ClassInfo::define(std::string dottedName, const ClassInfo* parent) {
    return Builder<T>(std::unique_ptr<ClassInfo>(new ClassInfo(std::move(dottedName), parent)));
}

} // namespace vudizi

// Declares a class's run-time record inside its body; define staticClass() in the source file.
#define VZ_CLASS_INFO()                                                                                      \
public:                                                                                                      \
    static const ::vudizi::ClassInfo& staticClass();                                                         \
    [[nodiscard]] const ::vudizi::ClassInfo* classInfo() const noexcept override { return &staticClass(); }
