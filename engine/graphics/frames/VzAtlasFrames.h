#pragma once

#include "engine/graphics/VzGraphicAsset.h"
#include "engine/graphics/frames/VzAtlasEntry.h"
#include "engine/graphics/frames/VzAtlasReader.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "kit/Dynamic.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vudizi::graphics::frames {

// The named frames of a sprite sheet, read from its description. One collection per graphic and
// border: every later request for the same image gets the first one, whatever description it names.
// A description that fails to read throws and registers nothing, so the next request reads again.
class VzAtlasFrames : public VzFramesCollection {
public:
    void construct(VzGraphic* parent, Ref<math::VzPoint> border = nullptr);

    [[nodiscard]] static Ref<VzAtlasFrames> fromTexturePackerJson(const VzGraphicAsset& source,
                                                                  const Dynamic& description);
    static void texturePackerHelper(const std::optional<std::string>& frameName, const Dynamic& frameData,
                                    VzAtlasFrames& frames);
    [[nodiscard]] static Ref<VzAtlasFrames> fromLibGdx(const VzGraphicAsset& source,
                                                       std::optional<std::string_view> description);
    [[nodiscard]] static VzAtlasReader::Dimensions getDimensions(std::string_view line) {
        return VzAtlasReader::getDimensions(line);
    }
    [[nodiscard]] static Ref<VzAtlasFrames> fromSparrow(const VzGraphicAsset& source,
                                                        std::optional<std::string_view> description);
    [[nodiscard]] static Ref<VzAtlasFrames> fromTexturePackerXml(const VzGraphicAsset& source,
                                                                 std::optional<std::string_view> description);
    [[nodiscard]] static Ref<VzAtlasFrames>
    fromSpriteSheetPacker(const VzGraphicAsset& source, std::optional<std::string_view> description);
    [[nodiscard]] static Ref<VzAtlasFrames> findFrame(const Ref<VzGraphic>& graphic,
                                                      Ref<math::VzPoint> border = nullptr);

    Ref<VzFramesCollection> addBorder(const Ref<math::VzPoint>& border) override;

    // Adds entries read from a description, in order; a name already present keeps its first frame.
    void addEntries(std::span<const VzAtlasEntry> entries);

private:
    using TextReader = std::vector<VzAtlasEntry> (*)(std::string_view text, std::string_view sourceId);
    [[nodiscard]] static Ref<VzAtlasFrames>
    read(const VzGraphicAsset& source, std::optional<std::string_view> description, TextReader reader);
};

} // namespace vudizi::graphics::frames
