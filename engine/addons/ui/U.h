#pragma once

#include "engine/addons/ui/XmlAccess.h"
#include "engine/core/VzColor.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class BitmapData;
}

namespace vudizi {
class VzObject;
class VzSprite;
} // namespace vudizi

namespace vudizi::addons::ui {

// The UI kit's static helpers: layout attribute readers and value tests, asset paths and scaled
// bitmaps, key labels, arrays, geometry, text and XML utilities.
//
// Numbers are read as the kit reads them everywhere (num::parseInt / num::parseFloat): the integer
// read takes a leading decimal or "0x" number and ignores what follows ("12px" 12, "0x1F" 31); the
// float read gives NaN without a leading number. A reader's default is used only when the
// attribute is absent: a present empty attribute is read like any other text, except by
// xml_color, xml_strArray and xml_gfx, which treat it as absent.
class U {
public:
    U() = delete;

    [[nodiscard]] static std::string xml_str(const pugi::xml_node& node, std::string_view attribute,
                                             bool lowerCase = false,
                                             const std::optional<std::string>& defaultValue = std::nullopt);
    // The lower-cased "name", else the lower-cased "id", else empty.
    [[nodiscard]] static std::string xml_name(const pugi::xml_node& node);
    [[nodiscard]] static bool xml_bool(const pugi::xml_node& node, std::string_view attribute,
                                       bool defaultValue = false);
    // Present: the integer read, 0 when the text holds no number (not the default).
    [[nodiscard]] static int32_t xml_i(const pugi::xml_node& node, std::string_view attribute,
                                       int32_t defaultValue = 0);
    // Present: the float read, NaN when the text holds no number.
    [[nodiscard]] static double xml_f(const pugi::xml_node& node, std::string_view attribute,
                                      double defaultValue = 0);
    [[nodiscard]] static Ref<math::VzPoint> xml_pt(const pugi::xml_node& node, std::string_view attribute,
                                                   const Ref<math::VzPoint>& defaultValue = nullptr);
    // Throws Error "U.parseHex() unable to parse hex String " + the text for a colour that does
    // not read; cast is accepted and ignored.
    [[nodiscard]] static std::optional<util::VzColor>
    xml_color(const pugi::xml_node& node, std::string_view attribute, bool cast = true,
              std::optional<util::VzColor> defaultValue = std::nullopt);
    [[nodiscard]] static std::optional<std::vector<std::string>>
    xml_strArray(const pugi::xml_node& node, std::string_view attribute, bool lowerCase = true,
                 const std::optional<std::vector<std::string>>& defaultValue = std::nullopt);
    // None when the string array is none or empty.
    [[nodiscard]] static std::optional<std::vector<int32_t>> xml_iArray(const pugi::xml_node& node,
                                                                        std::string_view attribute);
    [[nodiscard]] static std::optional<std::vector<double>> xml_fArray(const pugi::xml_node& node,
                                                                       std::string_view attribute);
    [[nodiscard]] static std::optional<std::vector<util::VzColor>>
    xml_colorArray(const pugi::xml_node& node, std::string_view attribute, bool cast = true);
    [[nodiscard]] static platform::BlendMode xml_blend(const pugi::xml_node& node,
                                                       std::string_view attribute);
    // The image asset path of the text (gfx); empty for an absent or empty attribute.
    [[nodiscard]] static std::string xml_gfx(const pugi::xml_node& node, std::string_view attribute,
                                             bool test = true);

    [[nodiscard]] static bool boolify(std::string_view text);
    // "(10, 20)", "10,20" and "10x20" give (10, 20), a new point outside the pool; any other
    // count of parts gives none.
    [[nodiscard]] static Ref<math::VzPoint> pointify(std::optional<std::string_view> text);
    // "50%" 0.5, "12.5%" 0.125; "%", "50" and "-5%" NaN.
    [[nodiscard]] static double perc_to_float(std::string_view text);
    // Whether the first match of the pattern starts the text and covers it: -?([0-9]+)?(\.)?([0-9]*)?
    // ("-", "." and "-." are numbers; "+1" and "1e5" are not; "" is not).
    [[nodiscard]] static bool isStrNum(std::string_view text);
    // [0-9]+
    [[nodiscard]] static bool isStrInt(std::string_view text);
    // [0-9]+\.[0-9]+
    [[nodiscard]] static bool isStrFloat(std::string_view text);
    // VzColor::fromString of the text, unchanged; throws as xml_color does, or gives the default
    // (0 when none) when safe.
    [[nodiscard]] static int32_t parseHex(std::string_view text, bool cast = false, bool safe = false,
                                          std::optional<int32_t> defaultValue = std::nullopt);
    // NORMAL for any name that is not one of the display kit's modes ("shader" included).
    [[nodiscard]] static platform::BlendMode blendModeFromString(std::optional<std::string_view> text);
    // "==", "!=", "<", "<=", ">", ">="; any other operator false. The second value is compared as
    // an integer.
    [[nodiscard]] static bool test_float(double value, std::string_view op, double second);
    [[nodiscard]] static bool test_int(int32_t value, std::string_view op, int32_t second);
    // Types "bool", "float", "int", "string" (exactly); operators "==" "=" "!==" "!=" and, for
    // numbers, "<" ">" "<=" ">=". A missing text is not equal to any present one.
    [[nodiscard]] static bool compareStringVars(const std::optional<std::string>& first,
                                                const std::optional<std::string>& second,
                                                std::string_view type, std::string_view op = "==");
    // The build defines that layouts may test: "cpp", "desktop", "lime_next", "next", "sys",
    // "windows" (any case). The names are those layouts were written against, kept alike on
    // every platform so that a layout loads the same everywhere.
    [[nodiscard]] static bool checkBuildDefine(std::string_view define);

    // "foo" and "foo.png" "assets/gfx/foo.png"; "photo.jpg" "assets/gfx/photo.jpg";
    // "raw:img/x.png" "img/x.png"; "a.stitch.txt" "assets/gfx/a.stitch.txt".
    [[nodiscard]] static std::string get_gfx(std::string_view id);
    // The id lower-cased (the folders as given) behind the chain of non-empty folders, "-" as "_"
    // unless the id is raw: gfx("Buttons/OK-Big") "assets/gfx/buttons/ok_big.png".
    [[nodiscard]] static std::string gfx(std::string_view id, std::string_view folder1 = "",
                                         std::string_view folder2 = "", std::string_view folder3 = "",
                                         std::string_view folder4 = "", bool test = true);
    // "assets/sfx/" + id + ".ogg"; "RAW:" (upper case only) takes the rest as the path.
    [[nodiscard]] static std::string sfx(std::string_view id);
    // The text asset folder + id + "." + extension; "raw:" or "RAW:" in front of the id drops the
    // folder and takes the rest as the path.
    [[nodiscard]] static std::string xmlPath(const std::string& id, const std::string& extension = "xml",
                                             const std::string& folder = "assets/xml/");
    // The text of xmlPath's asset; none when the asset is missing or refused (".." or an absolute
    // path in a raw id).
    [[nodiscard]] static std::optional<std::string> xmlText(const std::string& id,
                                                            const std::string& extension = "xml",
                                                            const std::string& folder = "assets/xml/");
    // The first element of the text, parsed; empty when it holds none, an Error naming the path
    // when it is not well-formed XML.
    [[nodiscard]] static XmlAccess parseXml(const std::string& text, const std::string& path);
    // The text asset folder + id + "." + extension ("raw:" or "RAW:" drops the folder), parsed:
    // its first element, in access form or not (the same node here). Empty when the asset is
    // missing or refused (".." or an absolute path in a raw id); an Error naming the file when
    // the text is not well-formed XML (a text without any element is not).
    [[nodiscard]] static XmlAccess xml(const std::string& id, const std::string& extension = "xml",
                                       bool access = true, const std::string& folder = "assets/xml/");
    // The layout of the id under a folder: xml of folder + "/" + id (of the id alone without a
    // folder), with xml's other defaults.
    [[nodiscard]] static XmlAccess xmlInFolder(const std::string& id, const std::string& folder = "");
    // The text asset folder + id + "." + extension ("raw:" or "RAW:" in front of the id drops
    // the folder), parsed: its root element in access form, or the document. Empty when there is
    // no such asset; an Error when the text is not well-formed XML or its root is not an element.
    [[nodiscard]] static XmlAccess getXML(const std::string& id, const std::string& folder = "assets/xml/",
                                          bool getAccess = true, const std::string& extension = "xml");
    // The separator and line end the kit's files were written with, kept on every platform so
    // that text made with them compares alike everywhere.
    [[nodiscard]] static std::string slash() { return "\\"; }
    [[nodiscard]] static std::string endline() { return "\r\n"; }
    [[nodiscard]] static std::string fixSlash(std::string_view path);

    // A key (the cached graphic's bitmap, else the library's image or one of the engine's own),
    // a graphic's key, or a bitmap as it is; null when nothing is found.
    [[nodiscard]] static Ref<platform::BitmapData> getBmp(const graphics::VzGraphicAsset& asset);
    [[nodiscard]] static Ref<VzSprite> fs(const graphics::VzGraphicAsset& asset);
    // The key of the image of gfx(id) scaled to width by height (a negative side keeps the
    // image's), made and cached under path + "_" + int(width) + "x" + int(height) on first use;
    // the plain path when the size is the image's; none when there is no image.
    [[nodiscard]] static std::optional<std::string> loadScaledImage(std::string_view id, double width,
                                                                    double height, bool smooth = true);
    // The key of the image scaled by one factor, cached under path + "_ScaleX" + scale; the plain
    // path when the scale is 1 within 0.001. Throws Error for a scale of 0 or less.
    [[nodiscard]] static std::optional<std::string> loadMonoScaledImage(std::string_view id, double scale,
                                                                        bool smooth = true,
                                                                        bool cache = false,
                                                                        bool matte = false);
    [[nodiscard]] static std::optional<std::string>
    loadImageScaleToHeight(std::string_view id, double height, bool smooth = true, bool cache = false);
    // A tile sheet scaled tile by tile, so that smoothing never mixes neighbouring tiles; null
    // when the sheet cannot be read.
    [[nodiscard]] static Ref<platform::BitmapData>
    scaleTileBmp(std::string_view id, double scale, int32_t tileWidth, int32_t tileHeight,
                 int32_t scaledTileWidth = -1, int32_t scaledTileHeight = -1, bool smooth = true);
    // scaleTileBmp cached under id + "_x" + scale; the key in every case.
    [[nodiscard]] static std::string scaleAndStoreTileset(std::string_view id, double scale,
                                                          int32_t tileWidth, int32_t tileHeight,
                                                          int32_t scaledTileWidth = -1,
                                                          int32_t scaledTileHeight = -1, bool smooth = true);
    // The matrix the scaling functions share (each resets it before use).
    [[nodiscard]] static platform::Matrix& getMatrix();

    // "assets/fonts/" + name (unless already there) + the style letter ("b", "z", "i" or none).
    [[nodiscard]] static std::string fontStr(std::string_view name, std::string_view style = "");
    [[nodiscard]] static std::string _font(std::string_view name, std::string_view style = "");
    // The font file of a face and style, through FontFixer; ".otf" when only that exists.
    [[nodiscard]] static std::string font(std::string_view name, std::string_view style = "",
                                          std::string_view extension = ".ttf");

    // "SPACE" "SP", "ESCAPE" and "ESC" "EC", "NUMMULT" "N*"; no row: upper-cased.
    [[nodiscard]] static std::string getShortTextFromVzKeyText(std::string_view keyName);
    // The reverse: "EC" "ESCAPE", "*" "NUMMULT", "" a space; no row: upper-cased.
    [[nodiscard]] static std::string getVzKeyTextFromShortText(std::string_view label);

    [[nodiscard]] static std::shared_ptr<DynamicArray>
    copy_shallow_arr(const std::shared_ptr<DynamicArray>& array);
    [[nodiscard]] static std::optional<std::vector<int32_t>>
    copy_shallow_arr_i(const std::optional<std::vector<int32_t>>& array) {
        return array;
    }
    [[nodiscard]] static std::optional<std::vector<std::string>>
    copy_shallow_arr_str(const std::optional<std::vector<std::string>>& array) {
        return array;
    }
    [[nodiscard]] static std::optional<std::vector<std::vector<int32_t>>>
    copy_arr_arr_i(const std::optional<std::vector<std::vector<int32_t>>>& array) {
        return array;
    }
    // From the last element down: each destroyed, cleared and removed; the array ends empty.
    template <class T> static void clearArray(std::vector<T>* array) {
        if (!array) return;
        while (!array->empty()) {
            destroyThing(array->back());
            array->back() = T{};
            array->pop_back();
        }
    }
    template <class T> static void clearArray(std::vector<T>& array) { clearArray(&array); }
    static void clearArray(const std::shared_ptr<DynamicArray>& array) { clearArray(array.get()); }
    // The same without destroying.
    template <class T> static void clearArraySoft(std::vector<T>* array) {
        if (!array) return;
        while (!array->empty()) {
            array->back() = T{};
            array->pop_back();
        }
    }
    template <class T> static void clearArraySoft(std::vector<T>& array) { clearArraySoft(&array); }
    // An array is cleared (its elements destroyed), a destroyable object destroyed; anything
    // else is left alone.
    static void destroyThing(const Dynamic& value);
    template <class T> static void destroyThing(const Ref<T>& value) {
        if (value) destroyThing(Dynamic(value));
    }
    template <class T> static void destroyThing(std::vector<T>& value) { clearArray(&value); }
    // The points (x, y) row by row, both ends included: (0,0,1,1) (0,0) (1,0) (0,1) (1,1).
    [[nodiscard]] static std::vector<Ref<math::VzPoint>> getLocList(int32_t firstX, int32_t firstY,
                                                                    int32_t lastX, int32_t lastY);

    // Every character of every "\n" line as a digit, 0 for any other character.
    [[nodiscard]] static std::vector<int32_t> splitBitString(std::string_view text);
    // (first line's length, lines) for two lines or more, else (0, 0).
    [[nodiscard]] static platform::Point bitStringDimensions(std::string_view text);
    // 1 where the pixel's RGB (no alpha) equals the colour, row by row.
    [[nodiscard]] static std::vector<int32_t> bmpToArrayIntLayer(int32_t color,
                                                                 const platform::BitmapData& bitmap);
    // The same as "1, 0" rows joined by "\n".
    [[nodiscard]] static std::string bmpToCSVLayer(int32_t color, const platform::BitmapData& bitmap);

    // Boxes that touch overlap.
    [[nodiscard]] static bool aabb_test(const VzObject& a, const VzObject& b);
    // Each box grown about its centre by its factor first.
    [[nodiscard]] static bool aabb_test_mult(const VzObject& a, const VzObject& b, double factorA = 1,
                                             double factorB = 1);
    // Whether two circles overlap or touch: (r1 + r2)^2 >= d^2.
    [[nodiscard]] static bool circle_test(double x1, double y1, double r1, double x2, double y2, double r2);
    [[nodiscard]] static bool point_circle_test(double px, double py, double cx, double cy, double radius);
    // Centres the second object on the first along the axes asked.
    static void center(const VzObject& reference, VzObject& object, bool alongX = true, bool alongY = true);
    // Size limits as a layout gives them; an absent field limits nothing.
    struct Bounds {
        std::optional<double> min_width = std::nullopt;
        std::optional<double> min_height = std::nullopt;
        std::optional<double> max_width = std::nullopt;
        std::optional<double> max_height = std::nullopt;
    };
    // Clamps (x = width, y = height) into the bounds; the point itself.
    static Ref<math::VzPoint> conformToBounds(const Ref<math::VzPoint>& point,
                                              const std::optional<Bounds>& bounds);
    // The same with a record whose numeric fields of those names are the bounds.
    static Ref<math::VzPoint> conformToBounds(const Ref<math::VzPoint>& point, const Dynamic& bounds);
    // (width, height) corrected to width / height = ratio when a ratio > 0 is given and missed by
    // more than 0.0001: axis 1 keeps the width (height = width / ratio), any other axis keeps the
    // height (width = height * ratio); then each side below 1 becomes 1. Into point, or a new one.
    static Ref<math::VzPoint> applyResize(double ratio, int32_t axis, double width, double height,
                                          Ref<math::VzPoint> point = nullptr);
    // A pooled point of the signs of a - b on each axis: -1, 1, or 0 where they are equal.
    [[nodiscard]] static Ref<math::VzPoint> obj_direction(const VzObject& a, const VzObject& b);
    // "NW" ... "SE" and "NONE" for directions -1, 0, 1; empty for another y with x in -1..1.
    [[nodiscard]] static std::string dirStr(int32_t x, int32_t y);
    // A text button's label takes the text, and so does the first text of a sprite button whose
    // label is a sprite group; any other button or label is left as it is.
    static void setButtonLabel(const Ref<VzSprite>& button, const std::optional<std::string>& text);

    // "u", "l", "fu", "fu_" (exactly); any other code the text unchanged.
    [[nodiscard]] static std::string strCase(std::string_view text, std::string_view code);
    [[nodiscard]] static std::string FU(std::string_view text);
    [[nodiscard]] static std::string FUL(std::string_view text);
    // Every word after a single space through FU, so runs of spaces stay.
    [[nodiscard]] static std::string FU_(std::string_view text);
    // 5, 3 "005"; 1234, 3 "1234"; -5, 3 "000-5" (a negative number counts no digits).
    [[nodiscard]] static std::string padDigits(int32_t number, int32_t digits, std::string_view pad = "0");
    // Throws Error "U.hexChar2dec() illegal char(" + text + ")".
    [[nodiscard]] static int32_t hexChar2dec(std::string_view hexChar);
    [[nodiscard]] static int32_t hex2dec(std::string_view hex);
    [[nodiscard]] static std::array<int32_t, 3> hex2rgb(int32_t color);
    [[nodiscard]] static int32_t rgb2hex(int32_t red, int32_t green, int32_t blue);
    // RGB only (the result's alpha is 0); the amount clamped to 0..1.
    [[nodiscard]] static int32_t interpolate(int32_t color1, int32_t color2, double amount);
    // "1,3-5,9" 1, 3, 4, 5, 9; a falling or malformed range adds nothing.
    [[nodiscard]] static std::vector<int32_t> intStr_to_arr(std::string_view text);
    // The same as texts; a single part without a number adds "null".
    [[nodiscard]] static std::vector<std::string> intStr_to_arrStr(std::string_view text);
    // One tag a line, indented by tabs; text between tags is dropped.
    [[nodiscard]] static std::string formatXml(const pugi::xml_node& node);

    // The JSON of the text asset folder + id + "." + extension; null when missing or empty.
    [[nodiscard]] static Dynamic json(const std::string& id, const std::string& extension = "json",
                                      const std::string& folder = "assets/json/");
    // The first element of the XML file at the path on disk; empty when there is none. An Error
    // for text that is not well-formed.
    [[nodiscard]] static XmlAccess readXml(const std::string& path);
    [[nodiscard]] static XmlAccess readAccess(const std::string& path);
    // Writes the element (inside "<data>" with the wrapper flag, after the XML declaration with
    // the header flag) through the atomic writer: a failed write keeps the old file and throws
    // Error naming the file and what failed.
    static void writeXml(const pugi::xml_node& node, const std::string& path, bool dataWrapper = true,
                         bool header = true);
    // A deep copy in a document of its own.
    [[nodiscard]] static XmlAccess copyXml(const pugi::xml_node& node);
    [[nodiscard]] static XmlAccess copyAccess(const XmlAccess& access);
    // Removes the element from its parent. The XML library frees what it removes, so the result
    // is the element moved into a document of its own; empty for an empty node.
    static XmlAccess unparentXML(const pugi::xml_node& node);
    static void disposeXML(const pugi::xml_node&) {}
    // The record's field when present and not null, else the default; null for a null object.
    [[nodiscard]] static Dynamic field(const Dynamic& object, std::string_view name,
                                       const Dynamic& defaultValue = nullptr);
};

} // namespace vudizi::addons::ui
