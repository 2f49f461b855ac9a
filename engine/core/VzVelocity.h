/*
 * Turns angles and distances into an object's velocity, acceleration and limits, and works out the
 * velocity of one axis for one time step. The moveTowards functions write the velocity once, so
 * the object keeps that course even if its target moves later, and they leave acceleration and
 * limits as they were. The accelerateTowards functions find an angle and hand it to
 * accelerateFromAngle, which replaces acceleration and limits and, by default, clears the old
 * velocity.
 */
#pragma once

#include "engine/core/VzAngle.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzPoint.h"
#include "kit/Numbers.h"

#include <cmath>

namespace vudizi {

// Motion helpers: the velocity integration every object runs, and functions that aim an
// object's velocity or acceleration. The aiming functions take sprites (anything with x, y,
// origin and the motion points) so that they measure from the rotation origin.
class VzVelocity {
public:
    // A maxTime above 0 is a travel time in milliseconds and replaces the speed passed in; at 0 or
    // below, speed is used as given, in units per second.
    template <class S, class D>
    static void moveTowardsObject(const S& source, const D& dest, double speed = 60, double maxTime = 0) {
        const double a = math::VzAngle::angleBetween(source, dest);
        if (maxTime > 0) {
            const double dx = math::VzMath::originX(dest) - math::VzMath::originX(source);
            const double dy = math::VzMath::originY(dest) - math::VzMath::originY(source);
            // Both the distance and the resulting speed lose their fraction. Offsets of 300 and
            // 400 give a distance of 500; with maxTime 3000 that is 500 / 3 = 166.67, so the speed
            // becomes 166.
            speed = num::truncInt(num::truncInt(std::sqrt(dx * dx + dy * dy)) / (maxTime / 1000));
        }
        source->velocity->set_x(std::cos(a) * speed);
        source->velocity->set_y(std::sin(a) * speed);
    }

    // The default resetVelocity of accelerateFromAngle applies, so the object starts from rest
    // however fast it was moving before the call.
    template <class S, class D>
    static void accelerateTowardsObject(const S& object, const D& target, double acceleration,
                                        double maxSpeed) {
        accelerateFromAngle(object, math::VzAngle::angleBetween(object, target), acceleration, maxSpeed);
    }

    // The angle is taken from the source's screen position, the distance from its origin point.
    template <class S> static void moveTowardsMouse(const S& source, double speed = 60, double maxTime = 0) {
        const double a = math::VzAngle::angleBetweenMouse(source);
        // The division by 1000 turns milliseconds into seconds: a distance of 90 with maxTime 4000
        // gives 22.5, cut to 22.
        if (maxTime > 0) speed = num::truncInt(math::VzMath::distanceToMouse(source) / (maxTime / 1000));
        source->velocity->set_x(std::cos(a) * speed);
        source->velocity->set_y(std::sin(a) * speed);
    }

    template <class S, class T>
    static void moveTowardsTouch(const S& source, const T& touch, double speed = 60, double maxTime = 0) {
        const double a = math::VzAngle::angleBetweenTouch(source, touch);
        if (maxTime > 0)
            speed = num::truncInt(math::VzMath::distanceToTouch(source, touch) / (maxTime / 1000));
        source->velocity->set_x(std::cos(a) * speed);
        source->velocity->set_y(std::sin(a) * speed);
    }

    template <class S>
    static void accelerateTowardsMouse(const S& object, double acceleration, double maxSpeed) {
        accelerateFromAngle(object, math::VzAngle::angleBetweenMouse(object), acceleration, maxSpeed);
    }

    template <class S, class T>
    static void accelerateTowardsTouch(const S& object, const T& touch, double acceleration,
                                       double maxSpeed) {
        accelerateFromAngle(object, math::VzAngle::angleBetweenTouch(object, touch), acceleration, maxSpeed);
    }

    // The target's coordinates are read before anything could give a weak point back to the pool.
    template <class S>
    static void moveTowardsPoint(const S& source, const Ref<math::VzPoint>& target, double speed = 60,
                                 double maxTime = 0) {
        const double dx = target->x - math::VzMath::originX(source);
        const double dy = target->y - math::VzMath::originY(source);
        const bool weak = target->_weak;
        // With the flag cleared, the angle call sees an ordinary point and has no reason to
        // release it. The flag is restored afterwards, and the putWeak at the end is then the one
        // place where a weak target goes back.
        target->_weak = false;
        const double a = math::VzAngle::angleBetweenPoint(source, target);
        target->_weak = weak;
        if (maxTime > 0)
            speed = num::truncInt(num::truncInt(std::sqrt(dx * dx + dy * dy)) / (maxTime / 1000));
        source->velocity->set_x(std::cos(a) * speed);
        source->velocity->set_y(std::sin(a) * speed);
        target->putWeak();
    }

    template <class S>
    static void accelerateTowardsPoint(const S& object, const Ref<math::VzPoint>& target, double acceleration,
                                       double maxSpeed) {
        // The same guard as in moveTowardsPoint: the target must outlast the angle call, so that
        // it is released once, by the last line.
        const bool weak = target->_weak;
        target->_weak = false;
        const double a = math::VzAngle::angleBetweenPoint(object, target);
        target->_weak = weak;
        accelerateFromAngle(object, a, acceleration, maxSpeed);
        target->putWeak();
    }

    // A new pooled point; the angle in degrees.
    [[nodiscard]] static Ref<math::VzPoint> velocityFromAngle(double angle, double speed) {
        // An angle of 0 gives (speed, 0), and 90 gives x close to 0 and y equal to speed.
        const double r = angle * M_PI / 180;
        return math::VzPoint::get(std::cos(r) * speed, std::sin(r) * speed);
    }

    // A new pooled point aimed where the sprite faces.
    template <class P>
    [[nodiscard]] static Ref<math::VzPoint> velocityFromFacing(const P& parent, double speed) {
        const double r = math::VzAngle::angleFromFacing(parent->facing);
        return math::VzPoint::get(std::cos(r) * speed, std::sin(r) * speed);
    }

    // The new velocity on one axis: acceleration, else drag (never past zero), then the limit.
    [[nodiscard]] static double computeVelocity(double velocity, double acceleration, double drag, double max,
                                                double elapsed) {
        // Drag is skipped on an axis that accelerates, so the two never work against each other
        // within a step.
        if (acceleration != 0) {
            velocity += acceleration * elapsed;
        } else if (drag != 0) {
            const double d = drag * elapsed;
            // With drag 100 and elapsed 0.1, d is 10: a velocity of 50 becomes 40, -50 becomes
            // -40, and 5 becomes 0, because taking 10 off would turn it round.
            if (velocity - d > 0)
                velocity -= d;
            else if (velocity + d < 0)
                velocity += d;
            else
                velocity = 0;
        }
        // A max of 0 means no limit. The limit also holds for a velocity that was set directly,
        // without any acceleration.
        if (velocity != 0 && max != 0) {
            if (velocity > max)
                velocity = max;
            else if (velocity < -max)
                velocity = -max;
        }
        return velocity;
    }

    // The limit is split over the axes like the acceleration, so that the two axis limits together
    // make a vector of length maxSpeed. With maxSpeed 100 at 60 degrees they are 50 and about
    // 86.6.
    template <class S>
    static void accelerateFromAngle(const S& object, double radians, double acceleration, double maxSpeed,
                                    bool resetVelocity = true) {
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        if (resetVelocity) object->velocity->set(0, 0);
        object->acceleration->set(c * acceleration, s * acceleration);
        // Limits are magnitudes, hence the absolute values: an angle pointing left has a negative
        // cosine, and computeVelocity tests against both max and -max.
        object->maxVelocity->set(std::abs(c * maxSpeed), std::abs(s * maxSpeed));
    }
};

} // namespace vudizi
