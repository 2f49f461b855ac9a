/*
 * Labels a frame collection with a kind and, for USER, a name of the caller's choosing. The fixed
 * kinds are shared constants and USER values are built on demand; equality and the hash both work
 * on kind and name together, so the labels can serve as keys.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vudizi::graphics::frames {

// The kind of a frame collection. USER carries a name, and two USER values are the same kind only
// when their names are equal.
class VzFrameCollectionType {
public:
    // The numbers also index the name table in VzFramesCollection.cpp, so a new or moved kind
    // needs the same change there.
    enum class Kind : int32_t { IMAGE = 0, TILES = 1, ATLAS = 2, FONT = 3, USER = 4, FILTER = 5 };

    static const VzFrameCollectionType IMAGE;
    static const VzFrameCollectionType TILES;
    static const VzFrameCollectionType ATLAS;
    static const VzFrameCollectionType FONT;
    static const VzFrameCollectionType FILTER;
    // A function, not a constant like the others, because each value carries its own text.
    [[nodiscard]] static VzFrameCollectionType USER(std::string type) {
        return VzFrameCollectionType(Kind::USER, std::move(type));
    }

    [[nodiscard]] Kind kind() const noexcept { return _kind; }
    [[nodiscard]] int32_t index() const noexcept { return static_cast<int32_t>(_kind); }
    // The argument of USER; empty for the others.
    [[nodiscard]] const std::string& userType() const noexcept { return _user; }

    bool operator==(const VzFrameCollectionType&) const = default;

private:
    // Private, so that a name can be attached only through USER.
    explicit VzFrameCollectionType(Kind kind, std::string user = {}) : _kind(kind), _user(std::move(user)) {}

    Kind _kind;
    std::string _user;
};

inline const VzFrameCollectionType VzFrameCollectionType::IMAGE{Kind::IMAGE};
inline const VzFrameCollectionType VzFrameCollectionType::TILES{Kind::TILES};
inline const VzFrameCollectionType VzFrameCollectionType::ATLAS{Kind::ATLAS};
inline const VzFrameCollectionType VzFrameCollectionType::FONT{Kind::FONT};
inline const VzFrameCollectionType VzFrameCollectionType::FILTER{Kind::FILTER};

} // namespace vudizi::graphics::frames

template <> struct std::hash<vudizi::graphics::frames::VzFrameCollectionType> {
    std::size_t operator()(const vudizi::graphics::frames::VzFrameCollectionType& t) const noexcept {
        // Uses the same two fields as operator==, so equal values hash alike; the index separates
        // kinds that share the same text.
        return std::hash<std::string>()(t.userType()) * 31u + static_cast<std::size_t>(t.index());
    }
};
