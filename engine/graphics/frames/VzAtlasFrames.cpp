/*
 * Turns a sprite sheet's image and its description into a collection of frames that belongs to the
 * graphic. The methods for text hand read() the reader of their format; JSON that is already
 * parsed takes the same steps without it. The image is added to the bitmap front end first, a
 * borderless collection already listed on the graphic is returned at once, and otherwise the
 * description is read, checked and turned into frames, in that order. The graphic's list of atlas
 * collections is the shared state: findFrame searches it by border, both for the readers and for
 * addBorder.
 */
#include "engine/graphics/frames/VzAtlasFrames.h"

#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace vudizi::graphics::frames {

using math::VzPoint;
using math::VzRect;

namespace {

// The outcome of open(). While proceed is false, read() returns cached as it stands, which is null
// when there is no image, or when there is neither a collection nor a description to make one
// from.
struct Opening {
    Ref<VzGraphic> graphic;
    Ref<VzAtlasFrames> cached;
    std::string text;
    std::string sourceId;
    bool proceed = false;
};

// The steps every reader shares, short of making the collection: that waits until the whole
// description has been read.
Opening open(const VzGraphicAsset& source, std::optional<std::string_view> description) {
    Opening o;
    o.graphic = detail::bitmapFrontEnd().add(source, false);
    if (!o.graphic) {
        if (const auto* id = std::get_if<std::string>(&source.value))
            trace("Cannot read the sprite sheet: no image \"" + *id + "\"");
        return o;
    }
    // Looked up with no border, so a bordered collection of the same sheet is not taken for the
    // plain one.
    o.cached = VzAtlasFrames::findFrame(o.graphic);
    if (o.cached || !description) return o;
    o.proceed = true;
    const std::string id(*description);
    // A description is either an asset id or the text itself, and an existing asset wins. An asset
    // that yields no text passes an empty string on to the reader.
    if (detail::assetExists(id)) {
        o.text = detail::assetText(id).value_or("");
        o.sourceId = id;
    } else {
        o.text = id;
        o.sourceId = "description of " + o.graphic->key.value_or("an uncached graphic");
    }
    return o;
}

// Every entry is checked before the collection is made or any entry becomes a frame, so a refused
// description registers nothing.
void checkEntries(const VzGraphic* graphic, std::span<const VzAtlasEntry> entries) {
    const double sheetWidth = graphic ? graphic->width : 0, sheetHeight = graphic ? graphic->height : 0;
    const std::string sheet = graphic ? graphic->key.value_or("an uncached graphic") : "no graphic";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const VzAtlasEntry& e = entries[i];
        const std::string frame = e.name ? "frame \"" + *e.name + "\"" : "frame " + std::to_string(i);
        // Painting a frame makes a bitmap of its source size: each side within the largest
        // texture still allows a product far beyond any bitmap.
        if (e.width * e.height > double(platform::PngCodec::MAX_PIXELS) ||
            e.sourceWidth * e.sourceHeight > double(platform::PngCodec::MAX_PIXELS))
            throw Error("The " + frame + " of " + sheet + " is larger than the largest bitmap (" +
                        num::toText(std::max(e.width, e.sourceWidth)) + "x" +
                        num::toText(std::max(e.height, e.sourceHeight)) + ")");
        // A frame may hang over the sheet's edge but must overlap it. On a sheet 256 wide, a frame
        // 10 wide passes at x 250 and at -9, and is refused at 256 and at -10. An empty side
        // covers nothing, so only its position counts, and 0 to 256 inclusive passes.
        const auto outside = [](double at, double length, double size) {
            return length > 0 ? at >= size || at + length <= 0 : at > size || at < 0;
        };
        if (outside(e.x, e.width, sheetWidth) || outside(e.y, e.height, sheetHeight))
            throw Error("The " + frame + " of " + sheet + " lies wholly outside its sheet (" +
                        num::toText(sheetWidth) + "x" + num::toText(sheetHeight) + ")");
    }
}

// addEntries checks the same entries again because it is also called on its own. The check here
// has to come before make, or a refused description would already have its collection.
Ref<VzAtlasFrames> build(const Ref<VzGraphic>& graphic, std::span<const VzAtlasEntry> entries) {
    checkEntries(graphic.get(), entries);
    const Ref<VzAtlasFrames> result = make<VzAtlasFrames>(graphic.get());
    result->addEntries(entries);
    return result;
}

} // namespace

void VzAtlasFrames::construct(VzGraphic* parent_, Ref<VzPoint> border_) {
    VzFramesCollection::construct(parent_, VzFrameCollectionType::ATLAS, std::move(border_));
}

// The whole batch is checked before the first frame is added, so a refusal leaves the collection
// as it was.
void VzAtlasFrames::addEntries(std::span<const VzAtlasEntry> entries) {
    checkEntries(parent, entries);
    for (const VzAtlasEntry& e : entries) {
        // Only names are compared: entries without one are added even when their rectangles are
        // equal.
        if (e.name && framesHash.contains(*e.name)) continue;
        addAtlasFrame(VzRect::get(e.x, e.y, e.width, e.height), VzPoint::get(e.sourceWidth, e.sourceHeight),
                      VzPoint::get(e.offsetX, e.offsetY), e.name, e.angle, e.flipX, e.flipY);
    }
}

Ref<VzAtlasFrames> VzAtlasFrames::read(const VzGraphicAsset& source,
                                       std::optional<std::string_view> description, TextReader reader) {
    Opening o = open(source, description);
    if (!o.proceed) return o.cached;
    // A bad description throws here, while nothing has been made yet.
    const std::vector<VzAtlasEntry> entries = reader(o.text, o.sourceId);
    return build(o.graphic, entries);
}

Ref<VzAtlasFrames> VzAtlasFrames::fromSparrow(const VzGraphicAsset& source,
                                              std::optional<std::string_view> description) {
    return read(source, description, &VzAtlasReader::readSparrow);
}

Ref<VzAtlasFrames> VzAtlasFrames::fromTexturePackerXml(const VzGraphicAsset& source,
                                                       std::optional<std::string_view> description) {
    return read(source, description, &VzAtlasReader::readTexturePackerXml);
}

Ref<VzAtlasFrames> VzAtlasFrames::fromSpriteSheetPacker(const VzGraphicAsset& source,
                                                        std::optional<std::string_view> description) {
    return read(source, description, &VzAtlasReader::readSpriteSheetPacker);
}

Ref<VzAtlasFrames> VzAtlasFrames::fromLibGdx(const VzGraphicAsset& source,
                                             std::optional<std::string_view> description) {
    return read(source, description, &VzAtlasReader::readLibGdx);
}

// A string or null goes through read(), where null can only yield a collection that exists
// already. Any other value is taken as parsed JSON, so there is no asset lookup and no parsing.
Ref<VzAtlasFrames> VzAtlasFrames::fromTexturePackerJson(const VzGraphicAsset& source,
                                                        const Dynamic& description) {
    if (description.isString() || description.isNull()) {
        const std::optional<std::string_view> text =
            description.isString() ? std::optional<std::string_view>(description.asString()) : std::nullopt;
        // The reader's name has two overloads; the string_view argument settles on the one that
        // parses text.
        return read(source, text, static_cast<TextReader>([](std::string_view t, std::string_view id) {
                        return VzAtlasReader::readTexturePackerJson(t, id);
                    }));
    }
    const Ref<VzGraphic> graphic = detail::bitmapFrontEnd().add(source, false);
    if (!graphic) return nullptr;
    if (Ref<VzAtlasFrames> cached = findFrame(graphic)) return cached;
    const std::vector<VzAtlasEntry> entries = VzAtlasReader::readTexturePackerJson(
        description, "description of " + graphic->key.value_or("a graphic"));
    return build(graphic, entries);
}

// Wraps the single frame as {"frames": [frameData]} so that it passes through the same reading and
// checks as a whole description.
void VzAtlasFrames::texturePackerHelper(const std::optional<std::string>& frameName, const Dynamic& frameData,
                                        VzAtlasFrames& frames) {
    const DynamicArray one{frameData};
    auto record = Dynamic::record();
    record.getRecord()->set("frames", Dynamic::array(one));
    std::vector<VzAtlasEntry> entries = VzAtlasReader::readTexturePackerJson(record, "frame");
    // Replaces whatever the record's own "filename" gave; without a frameName the frame ends up
    // unnamed.
    for (VzAtlasEntry& e : entries) e.name = frameName;
    frames.addEntries(entries);
}

Ref<VzAtlasFrames> VzAtlasFrames::findFrame(const Ref<VzGraphic>& graphic, Ref<VzPoint> border_) {
    // No border given is none: read as such, without a point taken from the pool and put back.
    double bx = 0, by = 0;
    if (border_) {
        // Both coordinates must be copied before putWeak, which may give the point back to the
        // pool for reuse.
        bx = border_->x;
        by = border_->y;
        border_->putWeak();
    }
    for (const Ref<VzFramesCollection>& collection :
         graphic->getFramesCollections(VzFrameCollectionType::ATLAS)) {
        // Nearly always the class itself, told from its type alone; a class of its own is cast.
        VzFramesCollection* const listed = collection.get();
        auto* atlas = listed && typeid(*listed) == typeid(VzAtlasFrames)
                          ? static_cast<VzAtlasFrames*>(listed)
                          : dynamic_cast<VzAtlasFrames*>(listed);
        // The tolerance lets borders match that were summed along different routes, such as 0.1 +
        // 0.2 and 0.3, which differ as doubles.
        if (atlas && atlas->border && std::abs(atlas->border->x - bx) <= 1e-7 &&
            std::abs(atlas->border->y - by) <= 1e-7)
            return Ref<VzAtlasFrames>(atlas);
    }
    return nullptr;
}

// Borders add up: a collection with border (1, 1) given (2, 2) looks for one with (3, 3) and makes
// it only if there is none.
Ref<VzFramesCollection> VzAtlasFrames::addBorder(const Ref<VzPoint>& extra) {
    // The summed border becomes the new collection's own, so it must not be a weak point that the
    // lookup hands back to the pool.
    const Ref<VzPoint> total = VzPoint::get(border->x + extra->x, border->y + extra->y);
    if (Ref<VzAtlasFrames> found = findFrame(Ref<VzGraphic>(parent), total)) {
        // The existing collection has its own border point, so the sum is no longer needed and is
        // handed back explicitly.
        total->put();
        extra->putWeak();
        return found;
    }
    const Ref<VzAtlasFrames> result = make<VzAtlasFrames>(parent, total);
    // Each frame gets a new weak point, since extra is still read in the next round; it can be
    // released only after the loop.
    for (const Ref<VzFrame>& frame : frames)
        result->pushFrame(frame->setBorderTo(VzPoint::weak(extra->x, extra->y)));
    extra->putWeak();
    return result;
}

} // namespace vudizi::graphics::frames
