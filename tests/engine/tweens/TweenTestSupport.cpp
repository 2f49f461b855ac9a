/*
 * Registers the members of the two test objects under the names by which tweens look them up, and
 * builds tween options whose callbacks write to a log.
 */
#include "TweenTestSupport.h"

#include "kit/Numbers.h"

namespace vudizi::tweens::testing {

TweenSprite::TweenSprite() : scale(make<TweenScale>()) {}

const ClassInfo& TweenScale::staticClass() {
    static const ClassInfo& info = ClassInfo::define<TweenScale>("test.tweens.TweenScale", nullptr)
                                       .field("x", &TweenScale::x)
                                       .field("y", &TweenScale::y)
                                       .done();
    return info;
}

const ClassInfo& TweenSprite::staticClass() {
    // Only what is listed here can be found by name, so alphaWrites stays out of reach of a tween.
    // The null in place of a setter is what makes "fixed" read-only.
    static const ClassInfo& info = ClassInfo::define<TweenSprite>("test.tweens.TweenSprite", nullptr)
                                       .field("x", &TweenSprite::x)
                                       .field("y", &TweenSprite::y)
                                       .field("scale", &TweenSprite::scale)
                                       .field("empty", &TweenSprite::empty)
                                       .field("label", &TweenSprite::label)
                                       .prop("alpha", &TweenSprite::get_alpha, &TweenSprite::set_alpha)
                                       .prop("fixed", &TweenSprite::get_fixed, nullptr)
                                       .done();
    return info;
}

TweenOptions TweenTest::logged(std::vector<std::string>& log, int32_t type) {
    TweenOptions options;
    options.type = type;
    // The callbacks keep a reference to the log, so it must outlive the tween. The scale is read
    // when a callback runs, which lets a test tell the steps apart.
    auto entry = [&log](const char* what) {
        return TweenCallback::lambda(
            [&log, what](VzTween& t) { log.push_back(std::string(what) + " " + num::toText(t.scale)); });
    };
    options.onStart = entry("start");
    options.onUpdate = entry("update");
    options.onComplete = entry("complete");
    return options;
}

} // namespace vudizi::tweens::testing
