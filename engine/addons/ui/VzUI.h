#pragma once

#include "engine/addons/ui/Rounding.h"
#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/XmlAccess.h"
#include "engine/addons/ui/interfaces/IEventGetter.h"
#include "engine/core/VzColor.h"
#include "kit/Dynamic.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vudizi::math {
class VzPoint;
}

namespace platform {
class BitmapData;
}

namespace vudizi::addons::ui {

class Anchor;
class BorderDef;
class ButtonLabelStyle;
class FontDef;
class TooltipData;
class VzUIText;

namespace interfaces {
class IFireTongue;
class IVzUIState;
} // namespace interfaces

// A group of widgets built from an XML layout. It indexes what it built (widgets, groups, tags,
// definitions and modes, by the lower-cased node id), forwards its own load events and requests
// to its owner, and keeps keyboard focus and the localisation provider of its widgets. A nested
// layout keeps indexes of its own and asks its parent for whatever it lacks.
//
// Widgets never report to their layout: they call the static event, which reaches whatever
// screen is on top when it is called.
class VzUI : public VzUIGroup, public interfaces::IEventGetter {
public:
    using TextFallback =
        std::function<std::string(const std::string& flag, const std::string& context, bool safe)>;
    using Variables = std::map<std::string, std::string>;

    // While set, update counts safe_input_delay_time out before it updates any member, so that
    // the click that opened a screen cannot also press a widget of it.
    bool do_safe_input_delay = true;
    double safe_input_delay_time = 0.01;
    bool failed = false;
    double failed_by = 0;
    std::string liveFilePath;
    TextFallback getTextFallback;
    // Widget lists offered to the focus cursor.
    std::optional<std::vector<std::vector<Ref<VzSprite>>>> cursorLists;

    VzUI();
    ~VzUI() override;
    // The owner and the parent layout are not owned: they outlive the layout. The variables are
    // in before the layout loads, so its conditions see them.
    void construct(const XmlAccess& data = {}, interfaces::IEventGetter* ptr = nullptr,
                   VzUI* superIndex = nullptr, const Ref<interfaces::IFireTongue>& tongue = nullptr,
                   const std::string& liveFilePath = "", const Variables* uiVars = nullptr);

    // Builds the widgets of a layout (none without data) into fresh indexes, the variables kept,
    // and then tells the owner "finish_load".
    void load(const XmlAccess& data);
    // Drops from the bitmap cache every key registered for clean-up; runs once.
    void cleanup();
    void addToCleanup(const std::string& key);
    void addToScaledAssets(const std::string& key);
    void setVariable(const std::string& key, const std::string& value);
    // Here, else up the parent chain.
    [[nodiscard]] std::optional<std::string> getVariable(const std::string& key) const;
    void setSuperIndex(VzUI* superIndex) noexcept { _superIndexUI = superIndex; }
    [[nodiscard]] VzUI* get_superIndex() const noexcept { return _superIndexUI; }
    [[nodiscard]] const std::string& get_currMode() const noexcept { return _curr_mode; }
    [[nodiscard]] const XmlAccess& data() const noexcept { return _data; }

    // --- Registry and lookups. "recursive" asks the parent chain when this layout has no entry.

    // Adds the widget to the group group_id (else to this layout) and registers it; false, and
    // the widget left out of both, when the key is taken in this layout.
    bool addAsset(const Ref<VzSprite>& asset, const std::string& key, const std::string& group_id = "",
                  bool recursive = false);
    [[nodiscard]] Ref<VzSprite> getAsset(const std::string& key, bool recursive = true) const;
    [[nodiscard]] Ref<VzUIText> getVzText(const std::string& key, bool recursive = true) const;
    [[nodiscard]] bool hasAsset(const std::string& key, bool recursive = true) const;
    // This layout's own, in key order.
    [[nodiscard]] std::vector<Ref<VzSprite>> getAllAssets() const;
    [[nodiscard]] std::vector<std::string> getAssetKeys() const;
    // The widgets of the ids tagged here (looked up recursively, missing ones skipped); none
    // when this layout has no such tag.
    [[nodiscard]] std::optional<std::vector<Ref<VzSprite>>> getAssetsWithTag(const std::string& tag) const;
    [[nodiscard]] Ref<VzUIGroup> getGroup(const std::string& key, bool recursive = true) const;
    // The group of this layout (not of a parent) that holds the widget, given or looked up by key.
    [[nodiscard]] Ref<VzUIGroup> getAssetGroup(const std::optional<std::string>& key = std::nullopt,
                                               Ref<VzSprite> thing = nullptr) const;
    // A key missing from the whole chain is tried again as "include:" + key.
    [[nodiscard]] XmlAccess getDefinition(const std::string& key, bool recursive = true) const;
    // A widget node over a definition, in a document of its own: the node's attributes win, the
    // node's name (a document's is "Document") and id (as "name", lower-cased; empty without
    // one) are taken, and the node's children go in front of the definition's, so node children
    // X, Y over definition children Z give Y, X, Z. With combineUniqueChildren a child name that
    // is unique on both sides merges into the definition's child instead, the node's attributes
    // winning. Either side missing gives the other as it is. Throws Error for a node that is
    // neither element nor document.
    [[nodiscard]] static XmlAccess consolidateData(const XmlAccess& data, const XmlAccess& definition,
                                                   bool combineUniqueChildren = false);
    // Puts replace where the widget registered here under key is (centred on it along the axes
    // asked), in its slot and under its key; the old widget destroyed (null returned), else
    // returned. Null when the key is not registered here.
    Ref<VzSprite> replaceAsset(const std::string& key, const Ref<VzSprite>& replace, bool center_x = true,
                               bool center_y = true, bool destroy_old = true);
    // Writes replace into the member slot that holds old, in this layout's groups first, then
    // in its own members; null with splice removes the slot. Parents are not searched.
    void replaceInGroup(const Ref<VzSprite>& old, const Ref<VzSprite>& replace, bool splice = false);

    // --- Showing and hiding. The activity follows the visibility unless given.
    void showAsset(const std::string& id, bool visible = true, std::optional<bool> active = std::nullopt);
    void showGroup(const std::string& id, bool visible = true, std::optional<bool> active = std::nullopt);
    // A widget under the id first, else a group; the new visibility, false when neither exists.
    bool toggleShow(const std::string& id);

    // --- Owner, focus and localisation.

    // Whether the owner is the screen on top.
    [[nodiscard]] bool get_isRoot() const;
    [[nodiscard]] const Ref<VzSprite>& get_focus() const noexcept { return _focus; }
    // Focus on a drop-down menu makes every other clickable widget of the layout, however deeply
    // grouped, skip its buttons until the focus moves on.
    const Ref<VzSprite>& set_focus(const Ref<VzSprite>& widget);
    void onFocus(const Ref<VzSprite>& widget);
    void onFocusLost(const Ref<VzSprite>& widget);
    // A clickable widget gets the flag (the exception left alone when it is a drop-down menu);
    // a group passes it to each of its members; anything else is left alone.
    static void setWidgetSuppression(const Ref<VzSprite>& widget, const Ref<VzSprite>& exception = nullptr,
                                     bool suppressed = true);
    [[nodiscard]] const Ref<interfaces::IFireTongue>& get_tongue() const noexcept { return _ptr_tongue; }
    // Also gives the provider to the nested layouts among the members, however deeply grouped.
    const Ref<interfaces::IFireTongue>& set_tongue(const Ref<interfaces::IFireTongue>& tongue);
    static void _tongueSet(const std::vector<Ref<VzSprite>>& list,
                           const Ref<interfaces::IFireTongue>& tongue);
    // The provider's text, else the fallback's, through formatFromCode; without either the flag
    // itself, the code not applied.
    [[nodiscard]] std::string getText(const std::string& flag, const std::string& context = "data",
                                      bool safe = true, const std::string& code = "") const;
    // "u", "l", "fu" (first character), "fu_" (every word); any other code unchanged.
    [[nodiscard]] static std::string formatFromCode(const std::string& text, const std::string& code);

    // Everything goes to the owner; "post_load" also goes down to the nested layouts registered
    // here. A nested layout's owner is its parent, so the event comes back up: a layout already
    // forwarding "post_load" ignores it, and each layout and owner hears it once.
    void getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                  const Dynamic& params) override;
    void callEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                   const Dynamic& params) {
        getEvent(name, sender, data, params);
    }
    [[nodiscard]] Dynamic getRequest(const std::string& name, const Dynamic& sender, const Dynamic& data,
                                     const Dynamic& params = nullptr) override;
    void update(double elapsed) override;
    void destroy() override;
    [[nodiscard]] static XmlAccess unparentXML(const pugi::xml_node& node);

    // --- Routing to the screen on top: the current state followed down its open sub-states,
    // walked again at every call.

    // That leaf when it is a UI state.
    [[nodiscard]] static interfaces::IVzUIState* getLeafUIState();
    // Hands a widget's event to the leaf UI state; nothing happens without one.
    static void event(const std::string& name, const Dynamic& sender, const Dynamic& data,
                      const Dynamic& params = nullptr);
    // The leaf UI state's answer; null without one.
    [[nodiscard]] static Dynamic request(const std::string& name, const Dynamic& sender, const Dynamic& data,
                                         const Dynamic& params = nullptr);
    static void forceFocus(bool on, const Ref<VzSprite>& widget);
    // The leaf UI state's localisation provider; null without one.
    [[nodiscard]] static Ref<interfaces::IFireTongue> __getTongue();
    // The font file of a face and style (U::font), the face first swapped by the leaf UI state's
    // provider when there is one.
    [[nodiscard]] static std::string font(const std::string& face, std::string_view style = "",
                                          std::string_view extension = ".ttf");
    // The provider's size for the font, else the size given.
    [[nodiscard]] static int32_t fontSize(const std::string& font, int32_t size);
    // "assets/fonts/" (unless there already) + the face the provider gives + the style letter:
    // "b" for "b" or "bold"; "z" for "z", "bi", "ib", "boldi", "ibold", "bold-italic",
    // "italic-bold", "bolditalic", "italicbold"; "i" for "i" or "italic"; none otherwise (any case).
    [[nodiscard]] static std::string fontStr(const std::string& face, std::string_view style = "");

    // Centres the widget on the game area along the axes asked.
    static const Ref<VzSprite>& _center(const Ref<VzSprite>& widget, bool X = true, bool Y = true);
    static const Ref<VzSprite>& _delta(const Ref<VzSprite>& widget, double X = 0, double Y = 0);
    [[nodiscard]] static double thisWidth();
    [[nodiscard]] static double thisHeight();
    // Ascending by the records' "sort" numbers.
    [[nodiscard]] static int32_t sortParams(const Dynamic& a, const Dynamic& b);

    // Layout values: sizes, positions, formulas, alignment, scaled sources and tooltips read
    // from layout nodes. Size texts come from modders: any text gives a number (perhaps NaN) or
    // the default, never a crash, and every double becomes an integer through num.
    //
    // A size text is, tried in this order: a number ("12.5"); a percentage of the screen's
    // height for "h"/"height", its width for "w"/"width", the bare fraction for "scale",
    // "scale_x", "scale_y" ("50%"); points, a number times the point factor of the axis ("12pt");
    // "stretch:" + two references ("stretch:a,b" is b's start minus a's end); "asset:" + a
    // reference; a reference, text holding word.word ("back.width*0.5", "back.right+4pt");
    // anything else the default. A reference that names nothing known gives the default.
    struct Operation {
        std::string left;
        std::string op;
        double number = 0;
        bool points = false;
    };
    [[nodiscard]] double _getDataSize(std::string_view target, const std::string& text,
                                      double defaultValue = 0);
    // -1 for a reference that names nothing known.
    [[nodiscard]] double _getStretch(int32_t index, std::string_view target, const std::string& reference);
    // The earliest operator splits ("+" "-" "*" "/" "^" on a tie); none for no operator, one at
    // the end, or a right side reading 0 that is not written "0".
    [[nodiscard]] std::optional<Operation> _getOperation(const std::string& text);
    [[nodiscard]] static double _doOperation(double a, std::string_view op, double b);
    // An id, or id.property split at the first "."; with no property index 0 gives the far edge
    // along the target's axis, 1 the near one. Without a widget: "left", "top", "up" 0, "right"
    // the screen width, "bottom", "down" the screen height, a number itself, anything else -1.
    [[nodiscard]] double getAssetProperty(int32_t index, std::string_view target, const std::string& text);
    // The "screen" widget's size truncated when there is one, else the game's.
    [[nodiscard]] double screenWidth();
    [[nodiscard]] double screenHeight();

    // "-1" "down" "floor", "1" "ceil" "ceiling" "up", "0" "round" "true"; anything else None.
    [[nodiscard]] static Rounding getRound(const pugi::xml_node& node, const std::string& defaultValue = "");
    // Round is floor(value + 0.5): 33.5 gives 34, -0.5 gives 0.
    [[nodiscard]] static double doRound(double value, Rounding rounding);
    [[nodiscard]] double _loadWidth(const pugi::xml_node& node, double defaultValue = 10,
                                    const std::string& attribute = "width", const std::string& rounding = "");
    [[nodiscard]] double _loadHeight(const pugi::xml_node& node, double defaultValue = 10,
                                     const std::string& attribute = "height",
                                     const std::string& rounding = "");
    [[nodiscard]] double _loadX(const pugi::xml_node& node, double defaultValue = 0);
    [[nodiscard]] double _loadY(const pugi::xml_node& node, double defaultValue = 0);
    // Scales measure percentages against the screen height.
    [[nodiscard]] double _loadScale(const pugi::xml_node& node, double defaultValue = 1,
                                    const std::string& attribute = "scale");
    [[nodiscard]] double _loadScaleX(const pugi::xml_node& node, double defaultValue = 1);
    [[nodiscard]] double _loadScaleY(const pugi::xml_node& node, double defaultValue = 1);
    // A new point: x the ratio (-1 for none), y the axis it keeps.
    [[nodiscard]] static Ref<math::VzPoint> getResizeRatio(const pugi::xml_node& node,
                                                           int32_t defaultAxis = 1);
    // The typed values of the "param" children ordered by their "sort" (-1 when absent), equal
    // sorts in document order; null without "param" children. Widgets append to the array they
    // are given, so it is shared. Throws Error for a "color" or "hex" value that is no colour.
    [[nodiscard]] static std::shared_ptr<DynamicArray> getParams(const pugi::xml_node& node);
    [[nodiscard]] static bool loadSmooth(const pugi::xml_node& node, bool defaultValue);

    // The coordinate an anchor side names on the axis "x" or "y"; the widget is not used.
    [[nodiscard]] double _getAnchorPos(const Ref<VzSprite>& widget, std::string_view axis,
                                       const std::string& text);
    // Anchor, screen centring, centring on another widget, then the "x" and "y" offsets. Throws
    // Error when a widget to centre on is no engine object with a position and size.
    void _loadPosition(const pugi::xml_node& node, const Ref<VzSprite>& widget);
    // Null without an "anchor" child.
    [[nodiscard]] Ref<Anchor> _loadAnchor(const pugi::xml_node& node);
    // A pooled point: the compass name's place in a unit box, (0, 0) for an unknown name.
    [[nodiscard]] static Ref<math::VzPoint> _loadCompass(const pugi::xml_node& node,
                                                         const std::string& attribute = "resize_point");
    // The point factors from the layout's "point_size" child; a factor not given keeps its value.
    void _loadPointSize(const pugi::xml_node& node);
    // Throws Error for a missing "objects" child or an axis other than "horizontal" or
    // "vertical"; bad bounds align nothing and are traced unless errors are suppressed.
    void _alignThing(const pugi::xml_node& node, bool suppressErrors = false);
    // bounds: x the lower, y the upper bound.
    void _doAlign(const std::vector<std::string>& ids, const std::string& axis, double spacing, bool resize,
                  const math::VzPoint& bounds, bool allowGrow = true, bool allowShrink = true);

    // The image to draw for a node: a copy scaled by the first "scale" child that fits the game's
    // ratio (registered as a scaled asset), else the attribute's image path; empty for an empty
    // attribute. A missing image is traced ("couldn't load bmp" and the attribute's name).
    [[nodiscard]] std::string loadScaledSrc(const pugi::xml_node& node, const std::string& attribute = "src",
                                            const std::string& scaleNode = "scale", int32_t tilesWide = 1,
                                            int32_t tilesTall = 1);
    // The slices (x1, y1, x2, y2 in the named image) moved onto the image actually used, in place.
    std::optional<std::vector<int32_t>>&
    load9SliceSprite_scaleSub(std::optional<std::vector<int32_t>>& slice9, const pugi::xml_node& node,
                              const std::string& src, const std::string& attribute = "src");
    // The keys of the scaled copies this layout made, until cleanup drops them.
    [[nodiscard]] const std::optional<std::vector<std::string>>& scaledAssets() const noexcept {
        return _scaledAssets;
    }

    [[nodiscard]] std::string _loadString(const pugi::xml_node& node, const std::string& attribute);
    // Throws Error "U.parseHex() unable to parse hex String " + the text for one that is no colour.
    [[nodiscard]] static util::VzColor
    _loadColor(const pugi::xml_node& node, const std::string& attribute = "color",
               util::VzColor defaultValue = util::VzColor(static_cast<int32_t>(0xFFFFFFFF)));
    [[nodiscard]] Ref<BorderDef> _loadBorder(const pugi::xml_node& node);
    [[nodiscard]] Ref<FontDef> _loadFontDef(const pugi::xml_node& node);
    [[nodiscard]] static std::optional<std::string> _loadFontFace(const pugi::xml_node& node);
    // VzUI9SliceSprite's TILE_ constants.
    [[nodiscard]] static int32_t _loadTileRule(const pugi::xml_node& node);
    [[nodiscard]] Ref<ButtonLabelStyle> getLabelStyleFromData(const pugi::xml_node& node);
    [[nodiscard]] Ref<ButtonLabelStyle> getLabelStyleFromDefinition(const std::string& id,
                                                                    bool recursive = true);
    // Styles the label of a button, a sprite button (its text label, or the first text of a
    // group label) or a check box (its button, always left-aligned) from the node's "text"
    // child: face, size, colour, border, width, alignment, and the per-look label colours and
    // visibility of its "color" children. A look's colour left at 0 takes the one before it
    // (over from up, down from over, each toggled look from its plain one); a colour never set
    // stays unset. Null when the node has no "text" child or the button no text label; the
    // colours are written either way.
    Ref<VzUIText> formatButtonText(const pugi::xml_node& node, const Ref<VzSprite>& button);

    // A tooltip node after the "default:tooltip" definition and its "use_def" are merged in.
    [[nodiscard]] Ref<TooltipData> _loadTooltipData(const pugi::xml_node& node);
    void _loadTooltipText(const pugi::xml_node& node, const std::string& attribute, TooltipData& data);
    void _loadTooltipStyle(const pugi::xml_node& node, TooltipData& data);

    // --- The loading pass: a layout document becomes widgets, then a second pass sizes, places
    // and orders them once every widget exists.

    // Size bounds read from a node's "exact_size", "min_size" or "max_size" children.
    struct SizeBounds {
        double min_width = 0;
        double min_height = 0;
        double max_width = std::numeric_limits<double>::infinity();
        double max_height = std::numeric_limits<double>::infinity();
    };
    // Null when the node has none of the three kinds.
    [[nodiscard]] std::optional<SizeBounds> calcMaxMinSize(const pugi::xml_node& node,
                                                           std::optional<double> width = std::nullopt,
                                                           std::optional<double> height = std::nullopt);
    // One resize, and only when the bounds change the widget's size.
    static void _resizeThing(const Ref<VzSprite>& fo_r, const SizeBounds& bounds);
    // 1 to the end of its group's members (drawn in front), -1 to the start.
    void _sendTo(const Ref<VzSprite>& thing, int32_t direction);
    void sendToFront(const std::string& name, bool recursive = true);
    void sendToBack(const std::string& name, bool recursive = true);
    // A nested layout of this one: it reports to this layout, looks up what it lacks here and
    // shares the localisation provider.
    [[nodiscard]] Ref<VzUI> createUI(const XmlAccess& data);

    // One layout element: a passing "load_if" container loads its children in its place; any
    // other element is built, registered under its id and tags, given its tooltip, added to its
    // group (else this layout) and placed.
    void _loadSub(const pugi::xml_node& node, int32_t iteration = 0);
    // The widget for the element's name, or null; operation elements ("align", "change",
    // "position", "failure") act at once; unknown names go to the owner as "ui_get:" + name.
    Ref<VzSprite> _loadThing(const std::string& type, const pugi::xml_node& data);
    Ref<VzSprite> loadThing(const std::string& type, const pugi::xml_node& data) {
        return _loadThing(type, data);
    }
    // The element after its default and "use_def" definitions and its conditionals; the node
    // empty when its tests fail. The document is empty when nothing was merged or changed: the
    // node is then the one given.
    [[nodiscard]] XmlAccess _loadThingGetInfo(const pugi::xml_node& data);
    [[nodiscard]] bool _loadTest(const pugi::xml_node& node);
    [[nodiscard]] bool _loadTestSub(const pugi::xml_node& node);
    // True when the failure's comparison holds, failed_by then set.
    [[nodiscard]] bool _checkFailure(const pugi::xml_node& node);
    void _changeThing(const pugi::xml_node& node);
    void _changeParamsThing(const pugi::xml_node& node);
    void _addTags(const std::vector<std::string>& tags, const std::string& id);
    void _loadGlobals(const pugi::xml_node& node, const Ref<VzSprite>& widget);
    // Registers with the tooltip manager of the screen on top; a check box's button stands for it.
    void _loadTooltip(const Ref<VzSprite>& widget, const pugi::xml_node& node);
    void _loadCursor(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzUI> _loadLayout(const pugi::xml_node& node);

    // --- Widget loaders, reached from _loadThing; each builds one widget from a prepared element.
    [[nodiscard]] Ref<VzSprite> _loadButton(const pugi::xml_node& node, bool setCallback = true,
                                            bool isToggle = false, const std::string& eventName = "");
    [[nodiscard]] Ref<VzSprite> _loadCheckBox(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzSprite> _loadRadioGroup(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzSprite> _loadNumericStepper(const pugi::xml_node& node, bool withParams = true);
    [[nodiscard]] Ref<VzSprite> _loadBar(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzSprite> _loadDropDownMenu(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzSprite> _loadTabMenu(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzSprite> _loadInputText(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzSprite> _loadText(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzSprite> _loadSprite(const pugi::xml_node& node);
    // Null when a side of its rectangle is 0.
    [[nodiscard]] Ref<VzSprite> _load9SliceSprite(const pugi::xml_node& node,
                                                  const std::string& loadCode = "");
    [[nodiscard]] Ref<VzSprite> _loadBox(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzSprite> _loadRegion(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzSprite> _loadLine(const pugi::xml_node& node);
    [[nodiscard]] Ref<VzSprite> _loadTileTest(const pugi::xml_node& node);
    // A new transparent bitmap holding the rectangle "x,y,width,height" of the image; null for a
    // text of any other number of parts. A part that is no number counts as 0.
    [[nodiscard]] static Ref<platform::BitmapData> _loadBitmapRect(const std::string& imageId,
                                                                   const std::string& rectText);

    // --- Modes, conditionals and variables.

    const std::string& set_currMode(const std::string& value);
    // Applying the current mode again does nothing; an unknown id still becomes current. With a
    // target, the nested layout of that id takes the mode.
    void setMode(const std::string& mode_id, const std::string& target_id = "");
    [[nodiscard]] XmlAccess getMode(const std::string& key, bool recursive = true) const;
    // Widgets (else groups) by id; "a,b" names two ("a, b" misses " b"), "*" every widget here.
    void showThing(const std::string& key, bool visible = true, std::optional<bool> active = std::nullopt);
    // The node with its "locale", "define" and "window" children's changes applied: a copy
    // when it has any of them (an empty document otherwise, the node given being the result).
    [[nodiscard]] XmlAccess applyNodeConditionals(const pugi::xml_node& info);
    pugi::xml_node applyNodeChanges(pugi::xml_node data, const std::string& nodeName);
    // An unset variable reads as the empty text.
    [[nodiscard]] bool checkVariable(const std::string& key, const std::string& value,
                                     const std::string& type,
                                     const std::string& op = "==", bool recursive = true) const;
    struct VarValue {
        std::string variable;
        std::string value;
        std::string op;
    };
    // "level<=3": the first operator (longest first) that splits the text in exactly two.
    [[nodiscard]] static std::optional<VarValue> parseVarValue(const std::string& varString);
    [[nodiscard]] bool postLoaded() const noexcept { return _postLoaded; }

protected:
    // The load itself; load adds the budgets and the refusal of a layout past them.
    void _load(const XmlAccess& data);
    // The steps of _load that read the root's own kinds of node, in the order it runs them.
    void _loadScreenRegion(const pugi::xml_node& root);
    void _loadIncludes(const pugi::xml_node& root);
    void _loadDefinitions(const pugi::xml_node& root);
    void _loadVariables(const pugi::xml_node& root);
    void _loadModes(const pugi::xml_node& root);
    void _loadGroups(const pugi::xml_node& root);
    // Takes out and destroys what a refused load built.
    void _dropLoaded();
    void _postLoad(const XmlAccess& data);
    void _postLoadThing(const std::string& type, const pugi::xml_node& data);
    void _onFinishLoad();
    // Widgets already counted in the bounds of this layout or of its groups may have moved or
    // changed size: their next add counts them again.
    void _boundsMoved();

    // Filled by the loaders and addAsset; replaced by fresh ones at every load.
    std::map<std::string, Ref<VzSprite>> _asset_index;
    std::map<std::string, Ref<VzUIGroup>> _group_index;
    std::map<std::string, std::vector<std::string>> _tag_index;
    // Every tag and id pair of _tag_index, so that tagging a widget does not search its list.
    std::unordered_set<std::string> _tagged;
    std::map<std::string, XmlAccess> _definition_index;
    std::map<std::string, XmlAccess> _mode_index;
    std::optional<Variables> _variable_index;
    std::string _curr_mode;
    XmlAccess _data;
    bool _postLoaded = false;
    double _pointX = 1;
    double _pointY = 1;
    std::optional<std::vector<XmlAccess>> _failure_checks;

private:
    Ref<VzSprite> _focus;
    Ref<interfaces::IFireTongue> _ptr_tongue;
    interfaces::IEventGetter* _ptr = nullptr;
    VzUI* _superIndexUI = nullptr;
    double _safe_input_delay_elapsed = 0;
    std::optional<std::vector<std::string>> _assetsToCleanUp;
    std::optional<std::vector<std::string>> _scaledAssets;
    bool _forwardingPostLoad = false;
    // The first "is_default" mode of the document being loaded, marked or not by its tests.
    std::optional<std::string> _defaultModeId;
    // The ids whose expansion holds the element being loaded, handed to nested layouts so that
    // a layout injecting its own file inside a nested layout is cut like any other cycle.
    const std::vector<std::string>* _injectChain = nullptr;
};

} // namespace vudizi::addons::ui
