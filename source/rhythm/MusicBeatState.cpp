/*
 * Derives the musical position from the song clock on each update, instead of counting frames, and
 * reports a changed step through stepHit and beatHit. The same update then applies the saved
 * frame-rate settings and runs the base update last, so the hooks run before it. Delayed calls are
 * held as timers that live no longer than the screen.
 */
#include "source/rhythm/MusicBeatState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/Lib.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/SaveData.h"

#include <string>

namespace game {

// The index of the next rainbow colour, shared by all states so that the cycle carries on across a
// screen change; update wraps it before use.
int32_t MusicBeatState::currentColor = 0;

const vudizi::ClassInfo& MusicBeatState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<MusicBeatState>("MusicBeatState", &Base::staticClass())
            .field("curStep", &MusicBeatState::curStep)
            .field("curBeat", &MusicBeatState::curBeat)
            .done();
    return info;
}

void MusicBeatState::staticInit() { currentColor = 0; }

void MusicBeatState::construct(const vudizi::Ref<vudizi::addons::transition::TransitionData>& transIn_,
                               const vudizi::Ref<vudizi::addons::transition::TransitionData>& transOut_) {
    Base::construct(transIn_, transOut_);
}

void MusicBeatState::create() {
    Main::get().setFPSCap(SaveData::field("fpsCap").asFloat());
    if (transIn)
        vudizi::trace("reg " + (transIn->region ? transIn->region->toString() : std::string("null")));
    Base::create();
}

void MusicBeatState::update(double elapsed) {
    const int32_t oldStep = curStep;
    updateCurStep();
    updateBeat();
    // Updates within the same step, and steps at or below 0, report nothing. Moving from step 7 to
    // 8 calls stepHit once, which calls beatHit as 8 divides by 4.
    if (curStep != oldStep && curStep > 0) stepHit();

    Main& main = Main::get();
    // Six updates are counted between changes, so the colour moves on every seventh update.
    if (SaveData::field("fpsRain").asBool() && skippedFrames >= 6) {
        if (currentColor >= static_cast<int32_t>(array.size())) currentColor = 0;
        main.changeFPSColor(array[static_cast<std::size_t>(currentColor)]);
        currentColor++;
        skippedFrames = 0;
    } else {
        skippedFrames++;
    }

    // The stage is touched only when its rate differs; a value that is no number or lies above 290
    // leaves the current rate alone.
    const vudizi::Dynamic& cap = SaveData::field("fpsCap");
    if (cap.isNumber() && cap.asFloat() <= 290 && main.getFPSCap() != cap.asFloat())
        main.setFPSCap(cap.asFloat());

    Base::update(elapsed);
}

void MusicBeatState::updateCurStep() {
    BPMChangeEvent lastChange;
    // Later matches replace earlier ones, so the map must be in time order. With a change at time
    // 8000 on step 32 and a step length of 150, position 8500 gives 32 + 3 = 35.
    for (const BPMChangeEvent& change : Conductor::bpmChangeMap)
        if (Conductor::songPosition >= change.songTime) lastChange = change;
    curStep = vudizi::num::wrapAdd(
        lastChange.stepTime,
        vudizi::num::floorInt((Conductor::songPosition - lastChange.songTime) / Conductor::stepCrochet));
}

void MusicBeatState::updateBeat() {
    lastBeat = curStep;
    // Flooring a real division keeps negative steps on the lower beat: step -1 gives beat -1,
    // where integer division would give 0.
    curBeat = vudizi::num::floorInt(curStep / 4.0);
}

Controls* MusicBeatState::get_controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
}

// An override that does not call this one gets no beatHit.
void MusicBeatState::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatState::beatHit() {}

void MusicBeatState::fancyOpenURL(std::string_view url) {
    const bool hasScheme = url.starts_with("http://") || url.starts_with("https://");
    const std::string address = hasScheme ? std::string(url) : "http://" + std::string(url);
    (void)platform::Lib::getURL(address, "_blank");
}

void MusicBeatState::startTimer(double seconds, std::function<void()> onComplete) {
    auto timer = vudizi::make<vudizi::util::VzTimer>();
    timer->start(seconds, [onComplete = std::move(onComplete)](vudizi::util::VzTimer&) { onComplete(); });
    // The reference is kept so that destroy can cancel the timer; finished timers also stay listed
    // until then.
    _timers.push_back(timer);
}

void MusicBeatState::destroy() {
    for (const auto& timer : _timers) timer->cancel();
    _timers.clear();
    Base::destroy();
}

} // namespace game
