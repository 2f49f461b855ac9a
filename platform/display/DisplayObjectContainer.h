#pragma once

#include "platform/display/InteractiveObject.h"

#include <string_view>
#include <vector>

namespace platform {

// A display object with an ordered list of children, drawn first to last (the last on top).
// Adding a child that has another parent takes it from there first. Adding dispatches "added"
// (bubbling) at the child and, when the container is on the stage, "addedToStage" at the child
// and at each of its descendants; removing dispatches "removed" and "removedFromStage" before
// the child leaves. Bad arguments throw vudizi::Error with the kit's messages.
class DisplayObjectContainer : public InteractiveObject {
public:
    ~DisplayObjectContainer() override;

    // False makes the children count as part of this object for pointer events.
    bool mouseChildren = true;

    vudizi::Ref<DisplayObject> addChild(const vudizi::Ref<DisplayObject>& child);
    vudizi::Ref<DisplayObject> addChildAt(const vudizi::Ref<DisplayObject>& child, int32_t index);
    vudizi::Ref<DisplayObject> removeChild(const vudizi::Ref<DisplayObject>& child);
    vudizi::Ref<DisplayObject> removeChildAt(int32_t index);
    // Removes the children from beginIndex to endIndex, both included.
    void removeChildren(int32_t beginIndex = 0, int32_t endIndex = 0x7FFFFFFF);
    // Whether the object is this container or one of its descendants.
    [[nodiscard]] bool contains(const DisplayObject* child) const;
    [[nodiscard]] int32_t get_numChildren() const { return static_cast<int32_t>(_children.size()); }
    // Throws when the object is no child of this container.
    [[nodiscard]] int32_t getChildIndex(const DisplayObject* child) const;
    [[nodiscard]] vudizi::Ref<DisplayObject> getChildAt(int32_t index) const;
    [[nodiscard]] vudizi::Ref<DisplayObject> getChildByName(std::string_view childName) const;
    void setChildIndex(const vudizi::Ref<DisplayObject>& child, int32_t index);

    // The children in drawing order, for whoever walks the list.
    [[nodiscard]] const std::vector<vudizi::Ref<DisplayObject>>& children() const { return _children; }

    [[nodiscard]] DisplayObjectContainer* asContainer() override { return this; }
    [[nodiscard]] const DisplayObjectContainer* asContainer() const override { return this; }

protected:
    // The stage builds itself as the root of its own list.
    void becomeStageRoot(Stage* stage);

private:
    void insertChild(const vudizi::Ref<DisplayObject>& child, std::size_t index);
    void detachChild(const vudizi::Ref<DisplayObject>& child);
    void dispatchRemovedEvents(const vudizi::Ref<DisplayObject>& child);

    std::vector<vudizi::Ref<DisplayObject>> _children;
};

} // namespace platform
