#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/frames/VzFrameCollectionType.h"
#include "engine/graphics/frames/VzPrefixFrames.h"
#include "kit/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vudizi::graphics {
class VzGraphic;
}

namespace vudizi::graphics::frames {

// The frames cut from one graphic in one way. Registers itself with its graphic on construction,
// so the same cut of the same graphic is found again instead of made twice.
class VzFramesCollection : public RefCounted, public util::IVzDestroyable {
public:
    std::vector<Ref<VzFrame>> frames;
    std::unordered_map<std::string, Ref<VzFrame>> framesHash;
    // The graphic owns its collections, so this is no owning reference.
    VzGraphic* parent = nullptr;
    std::optional<VzFrameCollectionType> type;
    Ref<math::VzPoint> border;

    void construct(VzGraphic* parent, std::optional<VzFrameCollectionType> type = std::nullopt,
                   Ref<math::VzPoint> border = nullptr);

    [[nodiscard]] int32_t get_numFrames() const noexcept { return static_cast<int32_t>(frames.size()); }

    [[nodiscard]] Ref<VzFrame> getByName(std::string_view name) const;
    [[nodiscard]] Ref<VzFrame> getByIndex(int32_t index) const;
    [[nodiscard]] int32_t getIndexByName(const std::optional<std::string>& name) const;
    [[nodiscard]] int32_t getFrameIndex(const VzFrame* frame) const;
    // The positions of the frames whose name starts with `prefix`, ordered by the number after
    // it (stable for equal numbers; the postfix is what follows the first such frame's first '.'
    // past the prefix). Kept per prefix until the frames change, so that every sprite cut from
    // one sheet does not scan and sort all its frames again for each animation it adds. Frames
    // join through pushFrame or `frames` (either is seen); a frame's name is fixed once it is in.
    // Never null; a list once handed out is never changed, so animations may hold it as it is.
    // The reference itself holds until the next lookup.
    [[nodiscard]] const Ref<const VzPrefixFrames>& framesByPrefix(const std::string& prefix) const;
    void destroy() override;
    Ref<VzFrame> addEmptyFrame(const Ref<math::VzRect>& size);
    Ref<VzFrame> addSpriteSheetFrame(const Ref<math::VzRect>& region);
    Ref<VzFrame> addAtlasFrame(const Ref<math::VzRect>& frame, const Ref<math::VzPoint>& sourceSize,
                               const Ref<math::VzPoint>& offset,
                               std::optional<std::string> name = std::nullopt,
                               VzFrameAngle angle = VzFrameAngle::ANGLE_0, bool flipX = false,
                               bool flipY = false);
    // Clamps the rectangle in place to the parent's bitmap and returns it.
    const Ref<math::VzRect>& checkFrame(const Ref<math::VzRect>& frame,
                                        const std::optional<std::string>& name = std::nullopt) const;
    Ref<VzFrame> pushFrame(const Ref<VzFrame>& frame);
    virtual Ref<VzFramesCollection> addBorder(const Ref<math::VzPoint>& border);
    [[nodiscard]] std::string toString() const override;
    // What a cache of answers about the frames is kept under: the collection (a serial different
    // for every collection made, so that a later one at the same address is told apart) and the
    // frames as they stand, which any frame added or the list replaced moves in its end or its
    // storage.
    struct Mark {
        uint64_t serial = 0;
        std::size_t count = 0;
        const Ref<VzFrame>* data = nullptr;
        bool operator==(const Mark&) const = default;
    };
    [[nodiscard]] Mark mark() const noexcept { return {_serial, frames.size(), frames.data()}; }

private:
    static uint64_t takeSerial() noexcept;
    const uint64_t _serial = takeSerial();
    // framesByPrefix's answers, for the frames as they were when the first one was found, in
    // the order first asked. Sprites of one sheet ask for the same prefixes in the same order
    // (often a dozen), so a search starts just past the last answer and mostly ends there.
    mutable std::vector<std::pair<std::string, Ref<const VzPrefixFrames>>> _byPrefix;
    mutable std::size_t _byPrefixNext = 0;
    mutable Mark _byPrefixMark;
};

} // namespace vudizi::graphics::frames
