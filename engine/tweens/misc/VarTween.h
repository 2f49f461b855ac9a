#pragma once

#include "engine/tweens/VzTween.h"
#include "kit/ClassInfo.h"

#include <limits>
#include <string>
#include <vector>

namespace vudizi::tweens::misc {

// One tweened member: the object that holds it (reached by walking the member path) and its
// name, with the accessor looked up once when the tween is set up.
struct PropertyInfo {
    Dynamic object;
    std::string field;
    double startValue = std::numeric_limits<double>::quiet_NaN();
    double range = 0;
    const FieldInfo* info = nullptr;
};

// Drives numeric members of any object, named by member paths such as "scale.x".
class VarTween : public VzTween {
public:
    VarTween& tween(const Dynamic& object, const Dynamic& properties, double duration);
    void destroy() override;
    void update(double elapsed) override;
    [[nodiscard]] bool isTweenOf(const Dynamic& object,
                                 std::optional<std::string_view> field = std::nullopt) const override;

    [[nodiscard]] const std::vector<PropertyInfo>& propertyInfos() const noexcept { return _propertyInfos; }

protected:
    void initializeVars();
    void setStartValues();

    Dynamic _object;
    Dynamic _properties;
    std::vector<PropertyInfo> _propertyInfos;
};

} // namespace vudizi::tweens::misc
