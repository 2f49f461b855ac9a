#pragma once

#include "kit/Ref.h"
#include "source/modchart/ModchartBridge.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The host functions of script sprites, the character swaps, play-screen fields and actors:
// objects a script names by text and moves, turns, scales, flips, fades and animates.
class ModchartActorFunctions {
public:
    using Table = ModchartBridge::Table;

    // Add the functions of this family to the table under their Lua names, in their order: the
    // script sprites, character swaps and play-screen fields, and (after the play screen's
    // functions) the actors' setters and getters.
    static void addSprites(Table& functions);
    static void addActors(Table& functions);

    // The actor of that name; an error naming the function when there is none.
    [[nodiscard]] static vudizi::Ref<vudizi::RefCounted> actor(std::string_view function,
                                                               const std::optional<std::string>& id);
    // A numeric member of an actor, read or written through its accessors; an error naming the
    // function when the actor has no such member (or cannot write it).
    [[nodiscard]] static double getNumber(std::string_view function, const vudizi::RefCounted& actor,
                                          std::string_view id, std::string_view member);
    static void setNumber(std::string_view function, vudizi::RefCounted& actor, std::string_view id,
                          std::string_view member, double value);
};

} // namespace game
