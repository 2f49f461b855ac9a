/*
 * Fills the host function table with the functions by which a script handles sprites, characters
 * and named actors. addSprites passes its calls on to ModchartState and PlayState, while addActors
 * builds most of its entries from four local helpers: a number setter, a point setter, a flag
 * setter and a getter. An actor function first resolves the name through actor(), then reaches the
 * object through its field information or a cast, so one function can serve different classes. An
 * unknown actor or a missing member ends in ModchartBridge::fail, which throws with the function's
 * name in front.
 */
#include "source/modchart/ModchartActorFunctions.h"

#include "engine/sprites/VzSprite.h"
#include "kit/ClassInfo.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "source/modchart/ModchartState.h"
#include "source/play/Character.h"
#include "source/play/PlayState.h"

#include <cstdint>

namespace game {

using vudizi::Dynamic;
using vudizi::Ref;
using vudizi::RefCounted;
using Text = std::optional<std::string>;

namespace {

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A member of an actor's point member ("velocity", "drag", "acceleration").
void setPointMember(std::string_view function, const Text& id, std::string_view point, std::string_view axis,
                    double value) {
    // actor() throws for a nil or unknown name, so *id is set from here on. The reference also
    // keeps the actor alive while its point is written.
    const Ref<RefCounted> found = ModchartActorFunctions::actor(function, id);
    const Dynamic held = vudizi::getField(*found, point);
    RefCounted* target = held.getObject();
    // Without an object there is no point to write to. For an actor "bf" lacking one,
    // setActorDragX fails with: setActorDragX: "bf" has no drag.
    if (!target) ModchartBridge::fail(function, inQuotes(*id) + " has no " + std::string(point));
    ModchartActorFunctions::setNumber(function, *target, *id, std::string(point) + "." + std::string(axis),
                                      value);
}

// Returns a reference into the object that found holds, so the caller must keep found for as long
// as it uses the sprite. An actor of another class fails with a message about setGraphicSize, the
// method the scale functions need.
vudizi::VzSprite& sprite(std::string_view function, const Text& id, const Ref<RefCounted>& found) {
    auto* sprite = dynamic_cast<vudizi::VzSprite*>(found.get());
    if (!sprite) ModchartBridge::fail(function, inQuotes(*id) + " has no setGraphicSize");
    return *sprite;
}

} // namespace

Ref<RefCounted> ModchartActorFunctions::actor(std::string_view function, const Text& id) {
    // A nil name is not looked up but joins the unknown names in the failure below, where it shows
    // as nil without quotes.
    Ref<RefCounted> found = id ? ModchartState::getActorByName(*id) : nullptr;
    if (!found) ModchartBridge::fail(function, "no actor named " + (id ? inQuotes(*id) : std::string("nil")));
    return found;
}

double ModchartActorFunctions::getNumber(std::string_view function, const RefCounted& actor,
                                         std::string_view id, std::string_view member) {
    const vudizi::FieldInfo* field = vudizi::findField(actor, member);
    // A member that exists but has no getFloat fails like a missing one, before the empty accessor
    // could be called.
    if (!field || !field->getFloat)
        ModchartBridge::fail(function, inQuotes(id) + " has no " + std::string(member));
    return field->getFloat(actor);
}

void ModchartActorFunctions::setNumber(std::string_view function, RefCounted& actor, std::string_view id,
                                       std::string_view member, double value) {
    // For a dotted member ("velocity.x") the object is already the point: it holds the part
    // after the dot, and the whole text names the member in the message.
    const std::size_t dot = member.rfind('.');
    // In "velocity.x" the last dot is at 8, so the field is "x"; "alpha" has no dot and is used
    // whole.
    const std::string_view field = dot == std::string_view::npos ? member : member.substr(dot + 1);
    const vudizi::FieldInfo* info = vudizi::findField(actor, field);
    // A member without setFloat, such as one that can only be read, counts as missing.
    if (!info || !info->setFloat)
        ModchartBridge::fail(function, inQuotes(id) + " has no " + std::string(member));
    info->setFloat(actor, value);
}

void ModchartActorFunctions::addSprites(Table& functions) {
    using State = ModchartState;
    ModchartBridge::add(functions, "makeSprite", [](std::string image, std::string name, bool drawBehind) {
        return State::makeLuaSprite(image, name, drawBehind);
    });
    ModchartBridge::add(functions, "changeDadCharacter",
                        [](std::string id) { State::changeDadCharacter(id); });
    ModchartBridge::add(functions, "changeBoyfriendCharacter",
                        [](std::string id) { State::changeBoyfriendCharacter(id); });
    ModchartBridge::add(functions, "getProperty",
                        [](std::string name) { return State::getPropertyByName(name); });
    ModchartBridge::add(functions, "destroySprite", [](std::string name) {
        const auto found = State::luaSprites.find(name);
        // An unknown sprite name is answered with false, not with an error as in the actor
        // functions.
        if (found == State::luaSprites.end()) return false;
        if (PlayState::instance) PlayState::instance->removeObject(found->second);
        return true;
    });
}

void ModchartActorFunctions::addActors(Table& functions) {
    // The registered lambda copies name and member as bare pointers, so pass string literals or
    // text that lives as long as the table. The reference to functions is used only while the
    // helper itself runs.
    const auto setter = [&functions](const char* name, const char* member) {
        // The value is an int32_t, so x, y and angle receive whole numbers through this helper.
        ModchartBridge::add(functions, name, [name, member](int32_t value, Text id) {
            // The actor first: it fails for a nil name, before the name is read.
            const Ref<RefCounted> found = actor(name, id);
            setNumber(name, *found, *id, member, value);
        });
    };
    // Point and axis are separate because they are resolved in two steps: setActorVelocityX
    // fetches the actor's velocity object, then writes x on that object.
    const auto pointSetter = [&functions](const char* name, const char* point, const char* axis) {
        ModchartBridge::add(functions, name, [name, point, axis](int32_t value, Text id) {
            setPointMember(name, id, point, axis, value);
        });
    };
    const auto flag = [&functions](const char* name, const char* member) {
        ModchartBridge::add(functions, name, [name, member](bool value, Text id) {
            const Ref<RefCounted> found = actor(name, id);
            const vudizi::FieldInfo* field = vudizi::findField(*found, member);
            // A flag is written as a Dynamic through the general set accessor, not through
            // setFloat, so it is that accessor which has to exist.
            if (!field || !field->set) ModchartBridge::fail(name, inQuotes(*id) + " has no " + member);
            field->set(*found, Dynamic(value));
        });
    };
    const auto getter = [&functions](const char* name, const char* member) {
        ModchartBridge::add(functions, name, [name, member](Text id) {
            const Ref<RefCounted> found = actor(name, id);
            return getNumber(name, *found, *id, member);
        });
    };

    setter("setActorX", "x");
    pointSetter("setActorAccelerationX", "acceleration", "x");
    pointSetter("setActorDragX", "drag", "x");
    pointSetter("setActorVelocityX", "velocity", "x");
    ModchartBridge::add(
        functions, "playActorAnimation", [](Text id, std::string anim, bool force, bool reverse) {
            const Ref<RefCounted> found = actor("playActorAnimation", id);
            auto* character = dynamic_cast<Character*>(found.get());
            // An actor that is not a Character is turned away here, before playAnim is called
            // through a null pointer.
            if (!character) ModchartBridge::fail("playActorAnimation", inQuotes(*id) + " has no playAnim");
            character->playAnim(anim, force, reverse);
        });
    // Written out instead of using the setter helper because alpha needs a double: 0.5 would not
    // survive an int32_t parameter.
    ModchartBridge::add(functions, "setActorAlpha", [](double alpha, Text id) {
        const Ref<RefCounted> found = actor("setActorAlpha", id);
        setNumber("setActorAlpha", *found, *id, "alpha", alpha);
    });
    setter("setActorY", "y");
    pointSetter("setActorAccelerationY", "acceleration", "y");
    pointSetter("setActorDragY", "drag", "y");
    pointSetter("setActorVelocityY", "velocity", "y");
    setter("setActorAngle", "angle");
    ModchartBridge::add(functions, "setActorScale", [](double scale, Text id) {
        const Ref<RefCounted> found = actor("setActorScale", id);
        vudizi::VzSprite& target = sprite("setActorScale", id, found);
        // The size comes from the actor's present width member: a width of 150 with a scale of 0.5
        // asks for 75. Only a width is passed, which leaves the height to setGraphicSize.
        target.setGraphicSize(
            vudizi::num::truncInt(getNumber("setActorScale", target, *id, "width") * scale));
    });
    ModchartBridge::add(functions, "setActorScaleXY", [](double scaleX, double scaleY, Text id) {
        const Ref<RefCounted> found = actor("setActorScaleXY", id);
        vudizi::VzSprite& target = sprite("setActorScaleXY", id, found);
        // Both sizes are read before setGraphicSize runs, so the height used is the one from
        // before the change. An actor of 100 by 40 with scales 2 and 0.5 is asked to become 200 by
        // 20.
        const double width = getNumber("setActorScaleXY", target, *id, "width");
        const double height = getNumber("setActorScaleXY", target, *id, "height");
        target.setGraphicSize(vudizi::num::truncInt(width * scaleX), vudizi::num::truncInt(height * scaleY));
    });
    flag("setActorFlipX", "flipX");
    flag("setActorFlipY", "flipY");
    getter("getActorWidth", "width");
    getter("getActorHeight", "height");
    getter("getActorAlpha", "alpha");
    getter("getActorAngle", "angle");
    getter("getActorX", "x");
    getter("getActorY", "y");
}

} // namespace game
