/*
 * Turns sprite-sheet descriptions into lists of VzAtlasEntry, with a reader for each format. A
 * text has to pass the size limit first, then goes to the XML or JSON parser or is split into
 * lines, and each picture found is converted to one common form of stored rectangle, source size,
 * offset and angle. The formats differ in how they state rotation and offsets and in what they
 * accept as a number, so each reader does its own conversion. Entries enter the list through
 * push(), which checks their numbers; one bad value ends the read with an Error, and the caller
 * gets no partial list. No state is kept between calls.
 */
#include "engine/graphics/frames/VzAtlasReader.h"

#include "engine/core/VzStringUtil.h"
#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Xml.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace vudizi::graphics::frames {

namespace {

// For fields where text without an integer is acceptable and counts as 0, unlike those that turn
// it into NaN and have it refused by checkValue.
int32_t intOrZero(std::string_view text) { return num::parseInt(text).value_or(0); }

// Substring between two positions the way the description formats' tools cut them: negative
// positions count as 0, positions past the end as the end, and reversed positions swap.
std::string_view cut(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t end) {
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    start = std::clamp<std::ptrdiff_t>(start, 0, size);
    end = std::clamp<std::ptrdiff_t>(end, 0, size);
    // Reached when getDimensions finds the comma before the colon or no comma at all. Without the
    // swap the length below would be negative and wrap to a huge unsigned value.
    if (start > end) std::swap(start, end);
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// The -1 for "not found" is relied on by getDimensions, which adds 1 to it to start at the
// beginning of the line.
std::ptrdiff_t indexOf(std::string_view text, char c) {
    const std::size_t at = text.find(c);
    return at == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

std::string describe(const VzAtlasEntry& entry, std::size_t index) {
    if (entry.name) return "entry \"" + *entry.name + "\"";
    return "entry " + std::to_string(index);
}

// Throws for the first rule the value breaks. Positions and offsets may be negative, sizes may
// not; zero and the largest dimension itself are accepted.
void checkValue(double value, bool isSize, const char* field, const VzAtlasEntry& entry, std::size_t index,
                std::string_view sourceId) {
    const char* problem = nullptr;
    // Has to come first: NaN compares false with everything, so it would slip through both of the
    // tests below.
    if (!std::isfinite(value))
        problem = "is not a number";
    else if (isSize && value < 0)
        problem = "is negative";
    else if (std::abs(value) > VzAtlasReader::maxDimension())
        problem = "is beyond the largest texture";
    if (!problem) return;
    throw Error(std::string(sourceId) + ": " + describe(entry, index) + " has a " + field + " that " +
                problem + " (" + num::toText(value) + ")");
}

void check(const VzAtlasEntry& e, std::size_t index, std::string_view sourceId) {
    checkValue(e.x, false, "x", e, index, sourceId);
    checkValue(e.y, false, "y", e, index, sourceId);
    checkValue(e.width, true, "width", e, index, sourceId);
    checkValue(e.height, true, "height", e, index, sourceId);
    checkValue(e.sourceWidth, true, "source width", e, index, sourceId);
    checkValue(e.sourceHeight, true, "source height", e, index, sourceId);
    checkValue(e.offsetX, false, "x offset", e, index, sourceId);
    checkValue(e.offsetY, false, "y offset", e, index, sourceId);
}

void push(std::vector<VzAtlasEntry>& entries, VzAtlasEntry entry, std::string_view sourceId) {
    // The list's length is the new entry's index from 0, which is how an unnamed entry is
    // identified in the message. Checking comes before the move, which empties the entry's name.
    check(entry, entries.size(), sourceId);
    entries.push_back(std::move(entry));
}

// Called before parsing or splitting, so an oversized text costs no more than the comparison. A
// text of exactly the limit is accepted.
std::string_view requireText(std::string_view text, std::string_view sourceId) {
    if (text.size() > VzAtlasReader::MAX_TEXT_BYTES)
        throw Error(std::string(sourceId) + ": description of " + std::to_string(text.size()) +
                    " bytes is larger than the limit of " + std::to_string(VzAtlasReader::MAX_TEXT_BYTES));
    return text;
}

pugi::xml_node rootElement(const pugi::xml_document& doc, std::string_view sourceId) {
    const pugi::xml_node root = doc.document_element();
    // XML holding only a declaration or comments has no element. The root's name is not checked.
    if (!root) throw Error(std::string(sourceId) + ": the description holds no element");
    return root;
}

pugi::xml_attribute required(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) throw Error(std::string(element.name()) + " is missing attribute " + name);
    return attribute;
}

// An absent attribute, "True" and "1" all count as false.
bool isExactlyTrue(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute && std::string_view(attribute.value()) == "true";
}

// A member of another kind, such as a number where an object belongs, is reported as missing too.
const Dynamic& member(const Dynamic& object, std::string_view name, std::string_view frameName,
                      std::string_view sourceId) {
    const Dynamic& value = object[name];
    if (!value.isRecord())
        throw Error(std::string(sourceId) + ": frame \"" + std::string(frameName) + "\" is missing member " +
                    std::string(name));
    return value;
}

// A number written as a string is refused, not converted. The owner serves only the message, as in
// "frame.w".
double number(const Dynamic& object, std::string_view name, std::string_view owner,
              std::string_view frameName, std::string_view sourceId) {
    const Dynamic& value = object[name];
    if (!value.isNumber())
        throw Error(std::string(sourceId) + ": frame \"" + std::string(frameName) + "\" is missing member " +
                    std::string(owner) + "." + std::string(name));
    return value.asFloat();
}

// Converts one frame of either JSON layout. Only the position is read from spriteSourceSize, as
// the drawn size follows from frame. A name that is not a string leaves the entry unnamed and
// shows as "" in messages.
VzAtlasEntry texturePackerEntry(const Dynamic& name, const Dynamic& data, std::string_view sourceId) {
    VzAtlasEntry entry;
    if (name.isString()) entry.name = name.asString();
    const std::string shown = entry.name.value_or("");
    if (!data.isRecord()) throw Error(std::string(sourceId) + ": frame \"" + shown + "\" is not an object");
    // Rotation needs a real boolean; an absent member or the string "true" means upright.
    const bool rotated = data["rotated"].isBool() && data["rotated"].asBool();
    const Dynamic& frame = member(data, "frame", shown, sourceId);
    const Dynamic& sourceSize = member(data, "sourceSize", shown, sourceId);
    const Dynamic& spriteSourceSize = member(data, "spriteSourceSize", shown, sourceId);
    entry.sourceWidth = number(sourceSize, "w", "sourceSize", shown, sourceId);
    entry.sourceHeight = number(sourceSize, "h", "sourceSize", shown, sourceId);
    entry.offsetX = number(spriteSourceSize, "x", "spriteSourceSize", shown, sourceId);
    entry.offsetY = number(spriteSourceSize, "y", "spriteSourceSize", shown, sourceId);
    entry.x = number(frame, "x", "frame", shown, sourceId);
    entry.y = number(frame, "y", "frame", shown, sourceId);
    const double w = number(frame, "w", "frame", shown, sourceId);
    const double h = number(frame, "h", "frame", shown, sourceId);
    // The stored rectangle lies turned in the sheet: its sides are the upright picture's swapped.
    entry.width = rotated ? h : w;
    // For example, a rotated frame with w 50 and h 30 occupies 30 by 50 in the sheet.
    entry.height = rotated ? w : h;
    entry.angle = rotated ? VzFrameAngle::ANGLE_NEG_90 : VzFrameAngle::ANGLE_0;
    return entry;
}

} // namespace

double VzAtlasReader::maxDimension() { return platform::BitmapData::maxSize(); }

std::string_view VzAtlasReader::trim(std::string_view text) { return util::VzStringUtil::trim(text); }

// For "xy:2,4" the colon is at 2 and the comma at 4, giving x from "2" and y from "4". Without a
// colon x starts at the line's beginning, so "12,34" gives 12 and 34. Without a comma y is read
// from the whole line. The substr start cannot pass the end, since comma + 1 is at most the line's
// length.
VzAtlasReader::Dimensions VzAtlasReader::getDimensions(std::string_view line) {
    const std::ptrdiff_t colon = indexOf(line, ':');
    const std::ptrdiff_t comma = indexOf(line, ',');
    const std::string_view yText = line.substr(static_cast<std::size_t>(comma + 1));
    return {intOrZero(cut(line, colon + 1, comma)), intOrZero(yText)};
}

std::vector<VzAtlasEntry> VzAtlasReader::readSparrow(std::string_view text, std::string_view sourceId) {
    const auto doc = xml::parse(requireText(text, sourceId), sourceId, {MAX_TEXT_BYTES, MAX_DEPTH});
    const pugi::xml_node root = rootElement(*doc, sourceId);
    std::vector<VzAtlasEntry> entries;
    // Only direct children of the root with this name are read; other elements are skipped without
    // an error.
    for (const pugi::xml_node& element : root.children("SubTexture")) {
        if (element.type() != pugi::node_element) continue;
        VzAtlasEntry entry;
        entry.name = required(element, "name").value();
        // frameX alone decides whether the picture was trimmed. Once it is there, the other three
        // frame attributes are required.
        const bool trimmed = static_cast<bool>(element.attribute("frameX"));
        const bool rotated = isExactlyTrue(element, "rotated");
        entry.flipX = isExactlyTrue(element, "flipX");
        entry.flipY = isExactlyTrue(element, "flipY");
        // Text that is no number becomes NaN here and is refused by push(), while in the frame
        // attributes below it counts as 0.
        entry.x = num::parseFloat(required(element, "x").value());
        entry.y = num::parseFloat(required(element, "y").value());
        entry.width = num::parseFloat(required(element, "width").value());
        entry.height = num::parseFloat(required(element, "height").value());
        double boxX = 0, boxY = 0, boxWidth = entry.width, boxHeight = entry.height;
        if (trimmed) {
            boxX = intOrZero(required(element, "frameX").value());
            boxY = intOrZero(required(element, "frameY").value());
            boxWidth = intOrZero(required(element, "frameWidth").value());
            boxHeight = intOrZero(required(element, "frameHeight").value());
        }
        entry.angle = rotated ? VzFrameAngle::ANGLE_NEG_90 : VzFrameAngle::ANGLE_0;
        // The format gives the frame's corner relative to the stored content, so the sign turns:
        // frameX -3 draws the content 3 pixels in from the left.
        entry.offsetX = -boxX;
        entry.offsetY = -boxY;
        // Without frame attributes the box is the stored rectangle, which lies turned: 40 by 20 in
        // the sheet makes an upright picture of 20 by 40. The frame attributes are used as given,
        // without a swap.
        const bool swap = rotated && !trimmed;
        entry.sourceWidth = swap ? boxHeight : boxWidth;
        entry.sourceHeight = swap ? boxWidth : boxHeight;
        push(entries, std::move(entry), sourceId);
    }
    return entries;
}

std::vector<VzAtlasEntry> VzAtlasReader::readSpriteSheetPacker(std::string_view text,
                                                               std::string_view sourceId) {
    std::vector<VzAtlasEntry> entries;
    std::size_t lineNumber = 0;
    // Trimming the whole text first keeps a final line break from producing an empty last line,
    // which would be refused for having no "=". Blank lines between entries are still refused, and
    // line numbers count from 1 in the trimmed text.
    for (const std::string_view line : util::VzStringUtil::split(trim(requireText(text, sourceId)), '\n')) {
        ++lineNumber;
        const std::vector<std::string_view> sides = util::VzStringUtil::split(line, '=');
        if (sides.size() < 2)
            throw Error(std::string(sourceId) + ": line " + std::to_string(lineNumber) + " has no \"=\"");
        VzAtlasEntry entry;
        entry.name = std::string(trim(sides[0]));
        // The line "hero = 0 16 32 48" gives the name "hero", position 0, 16 and size 32 by 48.
        // The right side is trimmed before splitting, or the space after "=" would shift every
        // number by one place.
        const std::vector<std::string_view> region = util::VzStringUtil::split(trim(sides[1]), ' ');
        // A missing or unreadable number counts as 0, so a short line still gives an entry.
        auto piece = [&](std::size_t i) { return i < region.size() ? intOrZero(region[i]) : 0; };
        entry.x = piece(0);
        entry.y = piece(1);
        entry.width = piece(2);
        entry.height = piece(3);
        entry.sourceWidth = entry.width;
        entry.sourceHeight = entry.height;
        push(entries, std::move(entry), sourceId);
    }
    return entries;
}

std::vector<VzAtlasEntry> VzAtlasReader::readTexturePackerJson(std::string_view text,
                                                               std::string_view sourceId) {
    const Dynamic root = json::parse(requireText(text, sourceId), sourceId, {MAX_TEXT_BYTES, MAX_DEPTH});
    // The entries hold their own copies of names and numbers, so the parsed tree may go once this
    // returns.
    return readTexturePackerJson(root, sourceId);
}

std::vector<VzAtlasEntry> VzAtlasReader::readTexturePackerJson(const Dynamic& root,
                                                               std::string_view sourceId) {
    const Dynamic& frames = root["frames"];
    std::vector<VzAtlasEntry> entries;
    // The frames come as an array, with each name in the element's "filename", or as an object
    // whose keys are the names. Anything else, an absent member included, is refused below.
    if (const DynamicArray* list = frames.getArray()) {
        for (const Dynamic& element : *list)
            push(entries, texturePackerEntry(element["filename"], element, sourceId), sourceId);
        return entries;
    }
    const DynamicRecord* byName = frames.getRecord();
    if (!byName) throw Error(std::string(sourceId) + ": the description has no frames");
    for (const auto& [name, data] : byName->entries())
        push(entries, texturePackerEntry(Dynamic(name), data, sourceId), sourceId);
    return entries;
}

std::vector<VzAtlasEntry> VzAtlasReader::readTexturePackerXml(std::string_view text,
                                                              std::string_view sourceId) {
    const auto doc = xml::parse(requireText(text, sourceId), sourceId, {MAX_TEXT_BYTES, MAX_DEPTH});
    const pugi::xml_node root = rootElement(*doc, sourceId);
    std::vector<VzAtlasEntry> entries;
    // Every child element counts as a picture, whatever its name.
    for (const pugi::xml_node& element : root.children()) {
        if (element.type() != pugi::node_element) continue;
        VzAtlasEntry entry;
        if (const pugi::xml_attribute n = element.attribute("n")) entry.name = n.value();
        // Either offset marks the picture as trimmed. The offset and original-size attributes
        // still missing then count as 0, and the original size is not filled in from w and h.
        const bool trimmed = element.attribute("oX") || element.attribute("oY");
        const pugi::xml_attribute r = element.attribute("r");
        const bool rotated = r && std::string_view(r.value()) == "y";
        // An absent attribute is 0; one that holds no number is refused like the other readers'
        // NaN, not read as 0.
        auto integer = [&](const char* name) -> double {
            const pugi::xml_attribute attribute = element.attribute(name);
            if (!attribute) return 0;
            const std::optional<int32_t> value = num::parseInt(attribute.value());
            // NaN carries the failure on to push(), whose check throws with the entry's name and
            // the field.
            return value ? *value : std::numeric_limits<double>::quiet_NaN();
        };
        entry.x = integer("x");
        entry.y = integer("y");
        entry.width = integer("w");
        entry.height = integer("h");
        if (trimmed) {
            // Taken with their sign as written, unlike Sparrow's frameX and frameY, which are
            // negated.
            entry.offsetX = integer("oX");
            entry.offsetY = integer("oY");
            entry.sourceWidth = integer("oW");
            entry.sourceHeight = integer("oH");
        } else {
            entry.sourceWidth = entry.width;
            entry.sourceHeight = entry.height;
        }
        entry.angle = rotated ? VzFrameAngle::ANGLE_NEG_90 : VzFrameAngle::ANGLE_0;
        push(entries, std::move(entry), sourceId);
    }
    return entries;
}

// Works purely by line position: a header, then groups of seven lines holding name, rotation,
// position, size, original size, offset and index. The labels in the groups are not checked, so an
// extra or missing line shifts everything after it.
std::vector<VzAtlasEntry> VzAtlasReader::readLibGdx(std::string_view text, std::string_view sourceId) {
    const std::vector<std::string_view> lines =
        util::VzStringUtil::split(trim(requireText(text, sourceId)), '\n');
    // The header has four lines when its fourth one is the "repeat:" line and five otherwise. A
    // wrong count here would misread every group.
    const std::size_t header = lines.size() > 3 && lines[3].find("repeat:") != std::string_view::npos ? 4 : 5;
    std::vector<VzAtlasEntry> entries;
    // Keeps the unsigned subtraction below from wrapping when the text is shorter than its header.
    if (lines.size() <= header) return entries;
    // Division drops an incomplete last group: 20 lines with a header of 5 leave 15, which makes 2
    // entries and one line unread.
    const std::size_t count = (lines.size() - header) / 7;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view* entryLines = &lines[header + i * 7];
        VzAtlasEntry entry;
        std::string name(entryLines[0]);
        const bool rotated = entryLines[1].find("true") != std::string_view::npos;
        const Dimensions xy = getDimensions(entryLines[2]);
        const Dimensions size = getDimensions(entryLines[3]);
        const Dimensions orig = getDimensions(entryLines[4]);
        const Dimensions offset = getDimensions(entryLines[5]);
        entry.x = xy.x;
        entry.y = xy.y;
        entry.width = size.x;
        entry.height = size.y;
        entry.sourceWidth = orig.x;
        entry.sourceHeight = orig.y;
        // The format measures offsets from the picture's bottom edge.
        entry.offsetX = offset.x;
        // With an original height of 64, a bottom offset of 4 and a stored height of 50, the
        // content starts 64 - 4 - 50 = 10 from the top. Working in double keeps extreme integers
        // from overflowing before push() checks the result.
        entry.offsetY = static_cast<double>(orig.y) - offset.y - size.y;
        // Rotation is the opposite quarter turn to the one the other readers use.
        entry.angle = rotated ? VzFrameAngle::ANGLE_90 : VzFrameAngle::ANGLE_0;
        const std::vector<std::string_view> indexParts = util::VzStringUtil::split(entryLines[6], ':');
        const std::optional<int32_t> index =
            indexParts.size() > 1 ? num::parseInt(indexParts[1]) : std::optional<int32_t>();
        // The index becomes part of the name, which keeps pictures sharing a name apart: "run"
        // with index 3 is "run_3", and with -1 it stays "run". An index that is absent or no
        // integer gives "run_null".
        if (!index)
            name += "_null";
        else if (*index != -1)
            name += "_" + std::to_string(*index);
        entry.name = std::move(name);
        push(entries, std::move(entry), sourceId);
    }
    return entries;
}

} // namespace vudizi::graphics::frames
