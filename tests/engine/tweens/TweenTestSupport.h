#pragma once

#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "kit/ClassInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vudizi::tweens::testing {

// A point-like member object, reached through the "scale" member of TweenSprite.
class TweenScale : public RefCounted {
    VZ_CLASS_INFO()
public:
    double x = 1;
    double y = 1;
};

// A sprite-like object with the kinds of members a tween meets: plain numbers, a property with
// a clamping setter, an object-valued member, a string, a read-only number and a null object.
class TweenSprite : public RefCounted {
    VZ_CLASS_INFO()
public:
    TweenSprite();
    double x = 0;
    double y = 0;
    Ref<TweenScale> scale;
    Ref<TweenScale> empty;
    std::string label = "text";
    int32_t alphaWrites = 0;

    [[nodiscard]] double get_alpha() const { return _alpha; }
    double set_alpha(double value) {
        ++alphaWrites;
        return _alpha = value < 0 ? 0 : value > 1 ? 1 : value;
    }
    [[nodiscard]] double get_fixed() const { return 5; }

private:
    double _alpha = 1;
};

// A fresh global manager per test, emptied afterwards so that no tween outlives the test.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = make<VzTweenManager>();
        VzTween::globalManager = manager;
    }
    void TearDown() override {
        manager->clear();
        manager->destroy();
        VzTween::globalManager = nullptr;
    }

    // Records the callbacks of a tween as "start", "update", "complete", each with the scale.
    TweenOptions logged(std::vector<std::string>& log, int32_t type = VzTween::ONESHOT);

    Ref<VzTweenManager> manager;
};

} // namespace vudizi::tweens::testing
