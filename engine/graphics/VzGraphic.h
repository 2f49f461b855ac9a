/*
 * Declares the shared picture that sprites draw from, with its factories, its pixels and the rules
 * of its life. A factory returns a counted reference, construct fills the object, and holders
 * report use through set_useCount, which gives the graphic up when the last use ends, unless
 * persist or the destroyOnNoUse flag prevents it. Frame collections cut from it are kept by type
 * until destroy.
 */
#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzBitmapClass.h"
#include "engine/core/VzColor.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/frames/VzFrameCollectionType.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class BitmapData;
}

namespace vudizi::graphics::frames {
class VzAtlasFrames;
class VzFrame;
class VzFramesCollection;
class VzImageFrame;
} // namespace vudizi::graphics::frames

namespace vudizi::graphics {

// One bitmap that sprites draw from, shared through the bitmap cache under its key and counted by
// use. It keeps the frame collections cut from it, so the same cut is made once.
class VzGraphic : public RefCounted, public util::IVzDestroyable {
public:
    using Collections = std::vector<Ref<frames::VzFramesCollection>>;

    // Fallback for construct's persist argument; read at construction, so later changes leave
    // existing graphics alone.
    static bool defaultPersist;

    // Empty for a graphic made without the cache, and again after destroy.
    std::optional<std::string> key;
    // Size copied from the last bitmap set; it stays readable after destroy has disposed the
    // pixels.
    int32_t width = 0;
    int32_t height = 0;
    // Where the pixels can be read again on a reload; if assetsClass is set too, the class is
    // used.
    std::optional<std::string> assetsKey;
    // Not owned: the class must outlive the graphic.
    const VzBitmapClass* assetsClass = nullptr;
    // While true, a use count of zero does not release the graphic.
    bool persist = false;
    bool isDumped = false;
    std::unordered_map<frames::VzFrameCollectionType, Collections> frameCollections;
    // The keys of frameCollections in order of first use, which destroy follows; the unordered map
    // alone has no fixed order.
    std::vector<frames::VzFrameCollectionType> frameCollectionTypes;
    // The pixels are this graphic's own copy, and a reread from the source is cloned too.
    bool unique = false;

    VzGraphic();
    ~VzGraphic() override;

    void construct(std::optional<std::string> key, Ref<platform::BitmapData> bitmap,
                   std::optional<bool> persist = std::nullopt);

    [[nodiscard]] static Ref<VzGraphic> fromAssetKey(const std::string& source, bool unique = false,
                                                     std::optional<std::string> key = std::nullopt,
                                                     bool cache = true);
    [[nodiscard]] static Ref<VzGraphic> fromClass(const VzBitmapClass& source, bool unique = false,
                                                  std::optional<std::string> key = std::nullopt,
                                                  bool cache = true);
    [[nodiscard]] static Ref<VzGraphic> fromBitmapData(const Ref<platform::BitmapData>& source,
                                                       bool unique = false,
                                                       std::optional<std::string> key = std::nullopt,
                                                       bool cache = true);
    [[nodiscard]] static Ref<VzGraphic> fromFrame(const Ref<frames::VzFrame>& source, bool unique = false,
                                                  std::optional<std::string> key = std::nullopt,
                                                  bool cache = true);
    [[nodiscard]] static Ref<VzGraphic> fromFrames(const Ref<frames::VzFramesCollection>& source,
                                                   bool unique = false,
                                                   std::optional<std::string> key = std::nullopt);
    [[nodiscard]] static Ref<VzGraphic> fromGraphic(const Ref<VzGraphic>& source, bool unique = false,
                                                    std::optional<std::string> key = std::nullopt);
    [[nodiscard]] static Ref<VzGraphic> fromRectangle(int32_t width, int32_t height, util::VzColor color,
                                                      bool unique = false,
                                                      std::optional<std::string> key = std::nullopt);
    [[nodiscard]] static Ref<platform::BitmapData> getBitmap(const Ref<platform::BitmapData>& bitmap,
                                                             bool unique);

    void dump();
    void undump();
    void onContext();
    void onAssetsReload();
    void destroy() override;
    void addFrameCollection(const Ref<frames::VzFramesCollection>& collection);
    // Adds an empty list if the type is new, so merely asking changes the graphic.
    Collections& getFramesCollections(const frames::VzFrameCollectionType& type);
    [[nodiscard]] Ref<frames::VzFrame> getEmptyFrame(const Ref<math::VzPoint>& size);
    [[nodiscard]] Ref<platform::BitmapData> getBitmapFromSystem() const;

    [[nodiscard]] const Ref<platform::BitmapData>& get_bitmap() const noexcept { return _bitmap; }
    // A null bitmap is ignored: the graphic keeps its pixels and size.
    const Ref<platform::BitmapData>& set_bitmap(const Ref<platform::BitmapData>& value);
    [[nodiscard]] int32_t get_useCount() const noexcept { return _useCount; }
    // Can release the graphic, so a caller that goes on using it after passing zero should hold a
    // Ref.
    int32_t set_useCount(int32_t value);
    [[nodiscard]] bool get_destroyOnNoUse() const noexcept { return _destroyOnNoUse; }
    bool set_destroyOnNoUse(bool value);
    [[nodiscard]] bool get_canBeDumped() const noexcept { return assetsClass || assetsKey; }
    [[nodiscard]] Ref<frames::VzImageFrame> get_imageFrame();
    [[nodiscard]] Ref<frames::VzAtlasFrames> get_atlasFrames();

private:
    [[nodiscard]] static Ref<VzGraphic> createGraphic(Ref<platform::BitmapData> bitmap,
                                                      std::optional<std::string> key, bool unique = false,
                                                      bool cache = true);

    Ref<platform::BitmapData> _bitmap;
    // Made at the first get_imageFrame from the size at that moment, and dropped by destroy.
    Ref<frames::VzImageFrame> _imageFrame;
    // Zero and below both count as unused.
    int32_t _useCount = 0;
    bool _destroyOnNoUse = true;
    // Set by destroy and not cleared again: from then on addFrameCollection refuses and a second
    // destroy leaves the lists alone.
    bool _collectionsGone = false;
};

} // namespace vudizi::graphics
