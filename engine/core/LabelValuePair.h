#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzPool.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <string>

namespace vudizi::util {

// One "label: value" item of the debug text form; pooled, and handed back by the formatter.
class LabelValuePair : public RefCounted, public IVzDestroyable {
public:
    std::string label;
    Dynamic value;

    [[nodiscard]] static VzPool<LabelValuePair>& get_pool();
    [[nodiscard]] static Ref<LabelValuePair> weak(std::string label, Dynamic value);

    LabelValuePair* create(std::string label, Dynamic value);
    void put();
    void destroy() override;
};

} // namespace vudizi::util
