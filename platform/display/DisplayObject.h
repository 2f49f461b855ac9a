#pragma once

#include "platform/display/BitmapFilter.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class DisplayObjectContainer;
class InteractiveObject;
class Stage;
class Transform;

// A node of the display list. It holds its placement (position, scale, rotation, or a matrix set
// directly), its alpha, visibility, colour transform, scroll rectangle, blend mode and filters;
// drawing is done from outside by whoever walks the list (renderers read the world matrix and
// colour transform below and the container's children). Events dispatched at a display object
// run a capture phase from the stage down, the target phase, and a bubble phase back up.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject() = default;
    ~DisplayObject() override = default;

    std::string name;
    BlendMode blendMode = BlendMode::NORMAL;

    [[nodiscard]] double get_x() const { return _matrix.tx; }
    void set_x(double value) { _matrix.tx = value; }
    [[nodiscard]] double get_y() const { return _matrix.ty; }
    void set_y(double value) { _matrix.ty = value; }
    [[nodiscard]] double get_scaleX() const { return _scaleX; }
    void set_scaleX(double value);
    [[nodiscard]] double get_scaleY() const { return _scaleY; }
    void set_scaleY(double value);
    // Degrees, kept between -180 and 180.
    [[nodiscard]] double get_rotation() const { return _rotation; }
    void set_rotation(double degrees);
    // Kept between 0 and 1.
    [[nodiscard]] double get_alpha() const { return _alpha; }
    void set_alpha(double value);
    [[nodiscard]] bool get_visible() const { return _visible; }
    void set_visible(bool value) { _visible = value; }

    // Size of the bounds in the parent's coordinates; setting it scales the object.
    [[nodiscard]] double get_width() const;
    void set_width(double value);
    [[nodiscard]] double get_height() const;
    void set_height(double value);

    // Shows only this rectangle of the object's own coordinates, moved to the origin.
    [[nodiscard]] const std::optional<Rectangle>& get_scrollRect() const { return _scrollRect; }
    void set_scrollRect(const std::optional<Rectangle>& rect) { _scrollRect = rect; }
    [[nodiscard]] const std::vector<vudizi::Ref<BitmapFilter>>& get_filters() const { return _filters; }
    void set_filters(std::vector<vudizi::Ref<BitmapFilter>> filters) { _filters = std::move(filters); }

    // The colour transform of the object's transform, without its alpha (alpha is separate).
    [[nodiscard]] const ColorTransform& get_colorTransform() const { return _colorTransform; }
    void set_colorTransform(const ColorTransform& ct) { _colorTransform = ct; }
    // The local matrix. Setting it takes scale and rotation from it; a skew is kept until
    // scale or rotation is set again.
    [[nodiscard]] const Matrix& get_matrix() const { return _matrix; }
    void set_matrix(const Matrix& m);
    [[nodiscard]] Transform get_transform();

    [[nodiscard]] DisplayObjectContainer* get_parent() const { return _parent; }
    [[nodiscard]] Stage* get_stage() const { return _stage; }

    // The stage's pointer position in this object's coordinates.
    [[nodiscard]] double get_mouseX() const;
    [[nodiscard]] double get_mouseY() const;
    [[nodiscard]] Point globalToLocal(const Point& stagePoint) const;
    [[nodiscard]] Point localToGlobal(const Point& localPoint) const;

    // From this object's coordinates to its parent's: the matrix, after the scroll rectangle's
    // offset when there is one. A renderer walking down the list concatenates these.
    [[nodiscard]] Matrix localToParentMatrix() const;
    // From this object's coordinates to the coordinates of the root of its list (the stage when
    // on it), scroll rectangles included.
    [[nodiscard]] Matrix getConcatenatedMatrix() const;
    // Colour transform with the object's and its ancestors' alpha folded into alphaMultiplier.
    [[nodiscard]] ColorTransform getConcatenatedColorTransform() const;
    // Whether this object and all its ancestors are visible.
    [[nodiscard]] bool isVisibleInTree() const;

    // Bounds of the object and its children in the target's coordinates (own when null).
    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetCoordinateSpace) const;
    [[nodiscard]] Rectangle getRect(const DisplayObject* targetCoordinateSpace) const {
        return getBounds(targetCoordinateSpace);
    }
    // Whether a stage point lies on the object's drawn content or its children's.
    [[nodiscard]] bool hitTestPoint(double stageX, double stageY) const;

    // Bounds of what the object itself draws, in its own coordinates; empty when it draws nothing.
    [[nodiscard]] virtual Rectangle getContentBounds() const { return {}; }
    // Whether what the object itself draws covers a point of its own coordinates.
    [[nodiscard]] virtual bool hitTestContent(double /*localX*/, double /*localY*/) const { return false; }

    [[nodiscard]] virtual DisplayObjectContainer* asContainer() { return nullptr; }
    [[nodiscard]] virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
    [[nodiscard]] virtual InteractiveObject* asInteractive() { return nullptr; }

    bool dispatchEvent(Event& event) override;

private:
    friend class DisplayObjectContainer;
    friend class Stage;

    void invokeBroadcast(Event& event) { invokeListeners(event, false); }

    void rebuildMatrix();
    void addBounds(const Matrix& toTarget, Rectangle& bounds, bool& any) const;

    DisplayObjectContainer* _parent = nullptr;
    Stage* _stage = nullptr;
    Matrix _matrix;
    double _scaleX = 1;
    double _scaleY = 1;
    double _rotation = 0;
    double _alpha = 1;
    bool _visible = true;
    // Its "removed" events are being dispatched.
    bool _removing = false;
    ColorTransform _colorTransform;
    std::optional<Rectangle> _scrollRect;
    std::vector<vudizi::Ref<BitmapFilter>> _filters;
};

} // namespace platform
