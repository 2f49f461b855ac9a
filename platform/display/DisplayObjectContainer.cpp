/*
 * Keeps the child list in step with each child's _parent and _stage, and sends the events of
 * arriving and leaving. Public methods check their arguments, then go through insertChild or
 * detachChild. An arrival changes the list first and dispatches afterwards; a departure dispatches
 * first and changes the list last. Listeners may rearrange the tree in the middle of either, so
 * both look at _parent again after dispatching, and stage events follow a snapshot of the subtree,
 * not the live lists.
 */
#include "platform/display/DisplayObjectContainer.h"

#include "kit/Error.h"
#include "platform/display/StackMark.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace platform {

namespace {

const char* const nullChild = "Error #2007: Parameter child must be non-null.";
const char* const notAChild = "Error #2025: The supplied DisplayObject must be a child of the caller.";
const char* const outOfBounds = "Error #2006: The supplied index is out of bounds.";
const char* const addSelf = "Error #2024: An object cannot be added as a child of itself.";
const char* const addAncestor = "Error #2150: An object cannot be added as a child to one of it's children "
                                "(or children's children, etc.).";

// Subtree snapshots share one stack across nested adds and removes, as dispatch paths do.
std::vector<vudizi::Ref<DisplayObject>>& subtreeStack() {
    static std::vector<vudizi::Ref<DisplayObject>> stack;
    return stack;
}

void collectSubtree(DisplayObject* root, std::vector<vudizi::Ref<DisplayObject>>& out) {
    // Parents come before their children, and the Refs keep each object alive even if a listener
    // drops it from the tree.
    out.emplace_back(root);
    if (DisplayObjectContainer* c = root->asContainer())
        for (const auto& child : c->children()) collectSubtree(child.get(), out);
}

} // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children that outlive their container must not point back at it.
    for (const auto& child : _children) child->_parent = nullptr;
}

vudizi::Ref<DisplayObject> DisplayObjectContainer::addChild(const vudizi::Ref<DisplayObject>& child) {
    if (!child) throw vudizi::Error(nullChild);
    // A child already here is taken out before it goes back in, so its last slot is one less: with
    // three children, 2 instead of 3.
    const std::size_t end = child->_parent == this ? _children.size() - 1 : _children.size();
    insertChild(child, end);
    return child;
}

vudizi::Ref<DisplayObject> DisplayObjectContainer::addChildAt(const vudizi::Ref<DisplayObject>& child,
                                                              int32_t index) {
    if (!child) throw vudizi::Error(nullChild);
    const std::size_t limit = child->_parent == this ? _children.size() - 1 : _children.size();
    if (index < 0 || static_cast<std::size_t>(index) > limit) throw vudizi::Error(outOfBounds);
    insertChild(child, static_cast<std::size_t>(index));
    return child;
}

void DisplayObjectContainer::insertChild(const vudizi::Ref<DisplayObject>& child, std::size_t index) {
    if (child.get() == this) throw vudizi::Error(addSelf);
    // Checked before anything changes: making an ancestor a child would close a loop, and the
    // walks along _parent would not end.
    if (const DisplayObjectContainer* c = child->asContainer(); c && c->contains(this))
        throw vudizi::Error(addAncestor);
    if (child->_parent == this) {
        // Moving within this list is a reorder, not a new arrival.
        auto it = std::find(_children.begin(), _children.end(), child);
        vudizi::Ref<DisplayObject> keep = *it;
        _children.erase(it);
        // The index counts the list without the child: moving A of [A, B, C] to 2 first leaves [B,
        // C], then gives [B, C, A].
        _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
        return;
    }
    if (child->_parent) {
        child->_parent->removeChild(child);
        // A "removed" listener that placed the child somewhere else has the last word.
        if (child->_parent) return;
        // Those listeners may also have shortened this list since the index was checked.
        index = std::min(index, _children.size());
    }
    // Linked both ways before the event, so "added" listeners find the child in place, though its
    // _stage is set only further down.
    _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->_parent = this;

    Event added(Event::ADDED, true);
    child->dispatchEvent(added);

    // Read after the dispatch, as a listener may have taken the container off the stage or moved
    // the child elsewhere.
    Stage* stage = get_stage();
    if (!stage || child->_parent != this) return;
    auto& stack = subtreeStack();
    const StackMark mark(stack);
    const std::size_t base = mark.base();
    collectSubtree(child.get(), stack);
    const std::size_t top = stack.size();
    // The whole subtree gets its stage before the first listener runs. What a listener then adds
    // below it is not in the snapshot, but gets its event from its own insertChild.
    for (std::size_t i = base; i < top; ++i) stack[i]->_stage = stage;
    Event onStage(Event::ADDED_TO_STAGE);
    for (std::size_t i = base; i < top; ++i) {
        // A listener may take part of the subtree off the stage again; it then hears no more.
        DisplayObject* o = stack[i].get();
        if (o->_stage != stage) continue;
        // One event serves the whole subtree; without the reset, a listener that stopped it would
        // silence the objects after it.
        onStage.resetDispatchState();
        o->dispatchEvent(onStage);
    }
}

vudizi::Ref<DisplayObject> DisplayObjectContainer::removeChild(const vudizi::Ref<DisplayObject>& child) {
    if (!child) throw vudizi::Error(nullChild);
    if (child->_parent != this) throw vudizi::Error(notAChild);
    detachChild(child);
    return child;
}

vudizi::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _children.size()) throw vudizi::Error(outOfBounds);
    vudizi::Ref<DisplayObject> child = _children[static_cast<std::size_t>(index)];
    detachChild(child);
    return child;
}

void DisplayObjectContainer::removeChildren(int32_t beginIndex, int32_t endIndex) {
    // Without this, the default call on an empty list would get an endIndex of -1 and throw.
    if (_children.empty() && beginIndex == 0) return;
    if (endIndex == 0x7FFFFFFF) endIndex = get_numChildren() - 1;
    if (beginIndex < 0 || endIndex < beginIndex || endIndex >= get_numChildren())
        throw vudizi::Error(outOfBounds);
    // Goes back to front, so a removal does not shift the indices still to come: 1 to 3 removes 3,
    // 2, 1. The check inside covers listeners that removed more.
    for (int32_t i = endIndex; i >= beginIndex; --i)
        if (i < get_numChildren()) removeChildAt(i);
}

void DisplayObjectContainer::detachChild(const vudizi::Ref<DisplayObject>& child) {
    const vudizi::Ref<DisplayObject> keep = child;
    // A "removed" listener that moves the child again gets the move at once, without a second
    // round of events (which would call that listener again, and again).
    if (!child->_removing) {
        // The destructor clears the flag even when a listener throws; left set, it would suppress
        // the events of later removals.
        struct Removing {
            DisplayObject& o;
            explicit Removing(DisplayObject& d) : o(d) { o._removing = true; }
            ~Removing() { o._removing = false; }
        } removing(*child);
        dispatchRemovedEvents(child);
    }
    // Listeners may have moved the child already; then there is nothing left to do here.
    if (child->_parent != this) return;
    Stage* stage = child->_stage;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    child->_parent = nullptr;
    if (stage) {
        auto& stack = subtreeStack();
        const StackMark mark(stack);
        const std::size_t base = mark.base();
        collectSubtree(child.get(), stack);
        // Nothing is dispatched in this loop, so the stack keeps its size. The stage is told last,
        // when the parent and stage pointers are already cleared.
        for (std::size_t i = base; i < stack.size(); ++i) stack[i]->_stage = nullptr;
        stage->subtreeLeftStage(child.get());
    }
}

void DisplayObjectContainer::dispatchRemovedEvents(const vudizi::Ref<DisplayObject>& child) {
    Event removed(Event::REMOVED, true);
    child->dispatchEvent(removed);

    if (Stage* stage = child->_stage; stage && child->_parent == this) {
        auto& stack = subtreeStack();
        const StackMark mark(stack);
        const std::size_t base = mark.base();
        collectSubtree(child.get(), stack);
        const std::size_t top = stack.size();
        Event offStage(Event::REMOVED_FROM_STAGE);
        for (std::size_t i = base; i < top; ++i) {
            offStage.resetDispatchState();
            stack[i]->dispatchEvent(offStage);
        }
    }
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const {
    // Follows parents up from the object, so the cost is its depth, not the size of this subtree;
    // null gives false.
    for (const DisplayObject* o = child; o; o = o->get_parent())
        if (o == this) return true;
    return false;
}

int32_t DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return static_cast<int32_t>(i);
    throw vudizi::Error(notAChild);
}

vudizi::Ref<DisplayObject> DisplayObjectContainer::getChildAt(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _children.size()) throw vudizi::Error(outOfBounds);
    return _children[static_cast<std::size_t>(index)];
}

vudizi::Ref<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view childName) const {
    for (const auto& c : _children)
        if (c->name == childName) return c;
    return nullptr;
}

void DisplayObjectContainer::setChildIndex(const vudizi::Ref<DisplayObject>& child, int32_t index) {
    if (!child) throw vudizi::Error(nullChild);
    if (child->_parent != this) throw vudizi::Error(notAChild);
    if (index < 0 || static_cast<std::size_t>(index) >= _children.size()) throw vudizi::Error(outOfBounds);
    // The child is already in this list, so insertChild only reorders and no events go out.
    insertChild(child, static_cast<std::size_t>(index));
}

// Sets the root's own pointer alone, which insertChild then hands to arriving subtrees; children
// added before this call would stay without a stage.
void DisplayObjectContainer::becomeStageRoot(Stage* stage) { _stage = stage; }

} // namespace platform
