/*
 * Builds the table of tween functions that scripts call by name, for the game camera, the HUD
 * camera and actors. Each entry is a closure that holds its own Lua name, for error messages, and
 * its easing curve; it finds its target when the script calls it and hands the end values to
 * start. That function checks the members and the limit on running tweens before it creates the
 * tween. The completion callback carries a token counted in a shared ledger, so the count follows
 * the lifetime of the callbacks and needs no explicit release.
 */
#include "source/modchart/ModchartTweenFunctions.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/tweens/TweenOptions.h"
#include "engine/tweens/VzEase.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/ClassInfo.h"
#include "kit/Dynamic.h"
#include "kit/Error.h"
#include "source/modchart/ModchartActorFunctions.h"
#include "source/modchart/ModchartState.h"
#include "source/play/PlayState.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

using vudizi::Dynamic;
using vudizi::Ref;
using vudizi::RefCounted;
using vudizi::tweens::endValues;
using vudizi::tweens::VzEase;
using vudizi::tweens::VzTween;
using Text = std::optional<std::string>;
using Ease = double (*)(double);

namespace {

// The script tweens still alive: each holds a token in its completion callback, and the tween
// lets go of the callback when it ends or is cancelled. No tween is held here, so nothing of a
// finished play screen is kept alive.
struct ScriptTweenLedger {
    // Changed just by ScriptTweenToken: up by one when a token is made, down by one when it is
    // destroyed.
    std::size_t live = 0;
};

// Returns a reference to the pointer itself, so that staticInit can put a new ledger in its place.
// The first call creates the ledger, so it exists whatever the order in which other statics are
// initialised.
std::shared_ptr<ScriptTweenLedger>& scriptTweenLedger() {
    static std::shared_ptr<ScriptTweenLedger> ledger = std::make_shared<ScriptTweenLedger>();
    return ledger;
}

// Counts one tween for as long as the token exists. Copying is deleted because a copy would lower
// the count twice after raising it once; owners share one token through a shared_ptr instead.
class ScriptTweenToken {
public:
    explicit ScriptTweenToken(std::shared_ptr<ScriptTweenLedger> ledger) : _ledger(std::move(ledger)) {
        ++_ledger->live;
    }
    ~ScriptTweenToken() { --_ledger->live; }
    ScriptTweenToken(const ScriptTweenToken&) = delete;
    ScriptTweenToken& operator=(const ScriptTweenToken&) = delete;

private:
    // Each token keeps the ledger it was counted in, so one that outlives staticInit lowers the
    // old ledger's count and leaves the new one alone.
    std::shared_ptr<ScriptTweenLedger> _ledger;
};

// Checks the limit but does not raise the count; the token made later in start does that. With
// 4095 tweens live the call passes and the new one becomes the 4096th; with 4096 live it fails.
void reserveScriptTween(std::string_view function) {
    if (scriptTweenLedger()->live >= ModchartTweenFunctions::MAX_SCRIPT_TWEENS)
        ModchartBridge::fail(function, "a script may run at most " +
                                           std::to_string(ModchartTweenFunctions::MAX_SCRIPT_TWEENS) +
                                           " tweens at once");
}

// Read at each script call and not when the table is built, so a tween gets the camera that is
// current at that moment.
Ref<RefCounted> gameCameraObject(std::string_view function) {
    if (!vudizi::VzG::camera) ModchartBridge::fail(function, "no game camera");
    return vudizi::VzG::camera;
}

Ref<RefCounted> hudCameraObject(std::string_view function) {
    if (!PlayState::instance || !PlayState::instance->camHUD) ModchartBridge::fail(function, "no HUD camera");
    return PlayState::instance->camHUD;
}

// Starts the tween; when it ends, the script function named by onComplete (unless none or
// empty) is called with the argument. Every member is checked first: a tween of a member the
// target lacks would fail inside the engine's step instead of in the script's call.
void start(std::string_view function, const Ref<RefCounted>& target, std::string_view id,
           const Dynamic& values, double time, Ease ease, const Text& onComplete, std::string argument) {
    if (!VzTween::globalManager) ModchartBridge::fail(function, "no tween manager");
    for (const auto& [field, value] : values.getRecord()->entries()) {
        const vudizi::FieldInfo* info = vudizi::findField(*target, field);
        if (!info || !info->setFloat)
            ModchartBridge::fail(function, "\"" + std::string(id) + "\" has no " + field);
        // Its start is read on the tween's first step, where a member that is no number would
        // fail inside the engine's update.
        const Dynamic current = info->get ? info->get(*target) : Dynamic();
        // The finite check also refuses a NaN or infinite start, from which no in-between value
        // could be computed.
        if (!current.isNumber() || !std::isfinite(current.asFloat()))
            ModchartBridge::fail(function,
                                 "the " + field + " of \"" + std::string(id) + "\" is not a number");
    }
    // Comes after the member checks and before the token is made, so a refused call leaves the
    // count as it was.
    reserveScriptTween(function);
    vudizi::tweens::TweenOptions options;
    options.ease = vudizi::tweens::EaseFunction(ease);
    // The callback is set even when no script function was named, because the token lives in it
    // and the tween must count either way. The token sits in a shared_ptr so that copies of the
    // closure share it and the tween counts once.
    options.onComplete = vudizi::tweens::TweenCallback::lambda(
        [onComplete, argument = std::move(argument),
         token = std::make_shared<ScriptTweenToken>(scriptTweenLedger())](VzTween&) {
            if (!onComplete || onComplete->empty()) return;
            const Dynamic args[] = {Dynamic(argument)};
            ModchartState::callLua(*onComplete, args);
        });
    VzTween::tween(Dynamic(target), values, time, std::move(options));
}

// Makes three functions for each of the two cameras. With the suffix "Out" the first camera gives
// tweenCameraPosOut, tweenCameraAngleOut and tweenCameraZoomOut, the second tweenHudPosOut and so
// on. The completion function receives "camera" for both, so a script cannot tell them apart by
// the argument.
void addCameraTweens(ModchartTweenFunctions::Table& functions, const std::string& suffix, Ease ease) {
    struct Camera {
        const char* name;
        Ref<RefCounted> (*target)(std::string_view);
    };
    for (const Camera camera : {Camera{"Camera", &gameCameraObject}, Camera{"Hud", &hudCameraObject}}) {
        const std::string pos = std::string("tween") + camera.name + "Pos" + suffix;
        ModchartBridge::add(functions, pos,
                            [pos, camera, ease](int32_t toX, int32_t toY, double time, Text onComplete) {
                                start(pos, camera.target(pos), "camera", endValues({{"x", toX}, {"y", toY}}),
                                      time, ease, onComplete, "camera");
                            });
        const std::string angle = std::string("tween") + camera.name + "Angle" + suffix;
        ModchartBridge::add(functions, angle,
                            [angle, camera, ease](double toAngle, double time, Text onComplete) {
                                start(angle, camera.target(angle), "camera", endValues({{"angle", toAngle}}),
                                      time, ease, onComplete, "camera");
                            });
        const std::string zoom = std::string("tween") + camera.name + "Zoom" + suffix;
        ModchartBridge::add(functions, zoom,
                            [zoom, camera, ease](double toZoom, double time, Text onComplete) {
                                start(zoom, camera.target(zoom), "camera", endValues({{"zoom", toZoom}}),
                                      time, ease, onComplete, "camera");
                            });
    }
}

// Here the completion function receives the id the script passed, so one function can serve
// several actors. The combined functions tween two members in one tween, which counts once against
// the limit and completes once.
void addActorTweens(ModchartTweenFunctions::Table& functions, const std::string& suffix, Ease ease) {
    const std::string pos = "tweenPos" + suffix;
    ModchartBridge::add(
        functions, pos, [pos, ease](Text id, int32_t toX, int32_t toY, double time, Text onComplete) {
            const Ref<RefCounted> target = ModchartActorFunctions::actor(pos, id);
            start(pos, target, *id, endValues({{"x", toX}, {"y", toY}}), time, ease, onComplete, *id);
        });
    const std::string posX = "tweenPosXAngle" + suffix;
    ModchartBridge::add(functions, posX,
                        [posX, ease](Text id, int32_t toX, double toAngle, double time, Text onComplete) {
                            const Ref<RefCounted> target = ModchartActorFunctions::actor(posX, id);
                            start(posX, target, *id, endValues({{"x", toX}, {"angle", toAngle}}), time, ease,
                                  onComplete, *id);
                        });
    const std::string posY = "tweenPosYAngle" + suffix;
    ModchartBridge::add(functions, posY,
                        [posY, ease](Text id, int32_t toY, double toAngle, double time, Text onComplete) {
                            const Ref<RefCounted> target = ModchartActorFunctions::actor(posY, id);
                            start(posY, target, *id, endValues({{"y", toY}, {"angle", toAngle}}), time, ease,
                                  onComplete, *id);
                        });
    const std::string angle = "tweenAngle" + suffix;
    ModchartBridge::add(
        functions, angle, [angle, ease](Text id, int32_t toAngle, double time, Text onComplete) {
            const Ref<RefCounted> target = ModchartActorFunctions::actor(angle, id);
            start(angle, target, *id, endValues({{"angle", toAngle}}), time, ease, onComplete, *id);
        });
}

// The name picks the easing curve, not the direction: the fade runs from the actor's present alpha
// to toAlpha, so tweenFadeIn with 0 makes the actor disappear.
void addFade(ModchartTweenFunctions::Table& functions, const std::string& name, Ease ease) {
    ModchartBridge::add(functions, name, [name, ease](Text id, double toAlpha, double time, Text onComplete) {
        const Ref<RefCounted> target = ModchartActorFunctions::actor(name, id);
        start(name, target, *id, endValues({{"alpha", toAlpha}}), time, ease, onComplete, *id);
    });
}

} // namespace

// Swaps the ledger instead of zeroing its count. If three tweens were still alive, their tokens
// would later take a zeroed unsigned count below zero and wrap it to a huge number, and every new
// tween would be refused.
void ModchartTweenFunctions::staticInit() { scriptTweenLedger() = std::make_shared<ScriptTweenLedger>(); }

// Each suffix yields six camera and four actor functions, so three suffixes and the two fades make
// 32 entries. The empty suffix is the linear form, such as tweenPos.
void ModchartTweenFunctions::add(Table& functions) {
    const std::pair<const char*, Ease> easings[] = {
        {"", &VzEase::linear}, {"Out", &VzEase::cubeOut}, {"In", &VzEase::cubeIn}};
    for (const auto& [suffix, ease] : easings) {
        addCameraTweens(functions, suffix, ease);
        addActorTweens(functions, suffix, ease);
    }
    addFade(functions, "tweenFadeIn", &VzEase::circIn);
    addFade(functions, "tweenFadeOut", &VzEase::circOut);
}

} // namespace game
