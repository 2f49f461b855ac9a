/*
 * Packs many pictures into one growing bitmap, tracking used and free room in a binary tree of
 * rectangles. addNode puts a picture in an empty root, in the smallest free node that fits, or in
 * new room made by growing the root; divideNode then splits the chosen node, draws the pixels and
 * records the node by key. The graphic and its atlas frames are made on request, and later
 * insertions add to them. The atlas listens for state changes, at which onClear may destroy it.
 */
#include "engine/graphics/atlas/VzAtlas.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzDestroyUtil.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/graphics/frames/VzTileFrames.h"
#include "engine/sprites/util/VzBitmapDataUtil.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace vudizi::graphics::atlas {

using math::VzPoint;
using math::VzRect;
using platform::BitmapData;

// Scratch values shared by all atlases and overwritten before each use. expandBitmapData sets
// point too, so divideNode fills it in only after that call.
platform::Point VzAtlas::point;
platform::Matrix VzAtlas::matrix;
Ref<VzPoint> VzAtlas::defaultMinSize;
Ref<VzPoint> VzAtlas::defaultMaxSize;

namespace {

// The key a source is stored under: the given key, else an asset id or a bitmap class's name. Bare
// pixels have no key of their own.
std::optional<std::string> resolveKey(const VzGraphicAsset& source, std::optional<std::string> key) {
    if (key) return key;
    return std::visit(
        [](const auto& value) -> std::optional<std::string> {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return value;
            else if constexpr (std::is_same_v<T, const VzBitmapClass*>)
                return value ? std::optional(value->name) : std::nullopt;
            else if constexpr (std::is_same_v<T, Ref<VzGraphic>>)
                return value ? value->key : std::nullopt;
            else
                return std::nullopt;
        },
        source.value);
}

Ref<BitmapData> resolveBitmapData(const VzGraphicAsset& source) {
    return std::visit(
        [](const auto& value) -> Ref<BitmapData> {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Ref<BitmapData>>)
                return value;
            else if constexpr (std::is_same_v<T, const VzBitmapClass*>)
                return value && value->create ? value->create(0, 0) : nullptr;
            else if constexpr (std::is_same_v<T, Ref<VzGraphic>>)
                return value ? value->get_bitmap() : nullptr;
            else if constexpr (std::is_same_v<T, std::string>)
                return detail::assetExists(value) ? detail::assetBitmap(value) : nullptr;
            else
                return nullptr;
        },
        source.value);
}

int32_t area(const VzNode& node) { return num::wrapMul(node.get_width(), node.get_height()); }

struct Candidate {
    int32_t width = 0;
    int32_t height = 0;
    bool allowed = false;
    // In 64 bits, as 65536 by 65536 is 4294967296 and would not fit in 32.
    [[nodiscard]] int64_t area() const { return int64_t{width} * height; }
};

} // namespace

void VzAtlas::listen(bool on) {
    // Asking for the state already in force does nothing, so repeated calls do not add or remove
    // the listener again.
    if (!VzG::signals || on == _listening) return;
    const auto listener = Delegate<void(const Ref<VzState>&)>(this, &VzAtlas::onClear);
    if (on)
        VzG::signals->preStateCreate->add(listener);
    else
        VzG::signals->preStateCreate->remove(listener);
    _listening = on;
}

// Minimums are set before maximums because set_maxWidth and set_maxHeight refuse anything below
// them. The root comes last because it is sized from the minimums and powerOfTwo.
void VzAtlas::construct(std::string name_, bool powerOfTwo, int32_t border_, bool rotate,
                        const Ref<VzPoint>& minSize, const Ref<VzPoint>& maxSize) {
    if (!defaultMinSize) defaultMinSize = VzPoint::get(128, 128);
    if (!defaultMaxSize) defaultMaxSize = VzPoint::get(1024, 1024);
    nodes.clear();
    name = std::move(name_);
    set_powerOfTwo(powerOfTwo);
    border = border_;
    const Ref<VzPoint>& lower = minSize ? minSize : defaultMinSize;
    const Ref<VzPoint>& upper = maxSize ? maxSize : defaultMaxSize;
    set_minWidth(num::truncInt(lower->x));
    set_minHeight(num::truncInt(lower->y));
    // A maximum not above the minimum is replaced by the minimum, so that axis cannot grow:
    // minimum 128 and maximum 100 give 128 for both.
    set_maxWidth(upper->x > lower->x ? num::truncInt(upper->x) : _minWidth);
    set_maxHeight(upper->y > lower->y ? num::truncInt(upper->y) : _minHeight);
    allowRotation = rotate;
    initRoot();
    listen(true);
}

// Starts an empty tree at the minimum size and drops the old one; with powerOfTwo a minimum of 100
// gives 128.
void VzAtlas::initRoot() {
    const int32_t w = _powerOfTwo ? getNextPowerOfTwo(_minWidth) : _minWidth;
    const int32_t h = _powerOfTwo ? getNextPowerOfTwo(_minHeight) : _minHeight;
    root = make<VzNode>(VzRect::get(0, 0, w, h), this);
}

// Fractions are cut off first. 0 gives 1, 128 stays 128 and 129 gives 256.
int32_t VzAtlas::getNextPowerOfTwo(double number) {
    const int32_t n = num::truncInt(number);
    if (n <= 1) return 1;
    if ((n & (n - 1)) == 0) return n;
    // Beyond the largest 32-bit power of two there is none; the caller's maximum refuses it.
    if (n > (1 << 30)) return INT32_MAX;
    int32_t result = 1;
    while (result < n) result <<= 1;
    return result;
}

// Cuts so that the larger leftover stays in one piece. A 50 by 30 picture in a 128 by 128 node
// leaves 78 beside it and 98 below, so the node is split into an upper and a lower part. The
// 64-bit differences cannot overflow.
bool VzAtlas::needToDivideHorizontally(const VzNode& node, int32_t insertWidth, int32_t insertHeight) const {
    return int64_t{node.get_width()} - insertWidth > int64_t{node.get_height()} - insertHeight;
}

// A key already stored returns its node at once, so new pixels under the same key are not drawn.
// Null means no key, no root, no pixels or no room.
Ref<VzNode> VzAtlas::addNode(const VzGraphicAsset& data, std::optional<std::string> key_) {
    const std::optional<std::string> key = resolveKey(data, std::move(key_));
    if (!key || !root) return nullptr;
    if (const auto it = nodes.find(*key); it != nodes.end()) return it->second;
    const Ref<BitmapData> bitmap = resolveBitmapData(data);
    if (!bitmap) return nullptr;
    if (!root->left) return insertFirstNodeInRoot(bitmap, *key);
    if (!root->right) return expand(bitmap, *key);
    if (Ref<VzNode> node = tryInsert(bitmap, *key)) return node;
    // Here both sides of the root are taken; wrapping it gives a root with a free right side,
    // without which expand returns null.
    wrapRoot();
    return expand(bitmap, *key);
}

// The border is added once to each side length: 50 by 30 with border 1 takes 51 by 31. The root
// may be resized in place, as it has no children yet.
Ref<VzNode> VzAtlas::insertFirstNodeInRoot(const Ref<BitmapData>& bitmap, const std::string& key) {
    if (root->left) return nullptr;
    const int32_t insertWidth = num::wrapAdd(bitmap->width(), border);
    const int32_t insertHeight = num::wrapAdd(bitmap->height(), border);
    int32_t w = _powerOfTwo ? getNextPowerOfTwo(insertWidth) : insertWidth;
    int32_t h = _powerOfTwo ? getNextPowerOfTwo(insertHeight) : insertHeight;
    // powerOfTwo rounds twice because the minimum may not be a power of two: 51 becomes 64, a
    // minimum of 100 lifts it to 100, and the second rounding gives 128.
    w = std::max(w, _minWidth);
    h = std::max(h, _minHeight);
    if (_powerOfTwo) {
        w = getNextPowerOfTwo(w);
        h = getNextPowerOfTwo(h);
    }
    // A maximum of zero or less sets no limit here. The check stands before the root is resized,
    // so a refused picture leaves the atlas as it was.
    if ((_maxWidth > 0 && w > _maxWidth) || (_maxHeight > 0 && h > _maxHeight)) return nullptr;
    root->set_width(w);
    root->set_height(h);
    return divideNode(root, insertWidth, insertHeight,
                      needToDivideHorizontally(*root, insertWidth, insertHeight), bitmap, key);
}

Ref<VzNode> VzAtlas::tryInsert(const Ref<BitmapData>& bitmap, const std::string& key) {
    int32_t insertWidth = num::wrapAdd(bitmap->width(), border);
    int32_t insertHeight = num::wrapAdd(bitmap->height(), border);
    bool turned = false;
    Ref<VzNode> node = findNodeToInsert(insertWidth, insertHeight);
    if (allowRotation) {
        const Ref<VzNode> turnedNode = findNodeToInsert(insertHeight, insertWidth);
        // The turned picture wins only if its node is strictly smaller, so on a tie it stays
        // upright. Swapping the sizes makes divideNode reserve the room the turned picture covers.
        if (turnedNode && (!node || area(*turnedNode) < area(*node))) {
            node = turnedNode;
            turned = true;
            std::swap(insertWidth, insertHeight);
        }
    }
    if (!node) return nullptr;
    return divideNode(node, insertWidth, insertHeight,
                      needToDivideHorizontally(*node, insertWidth, insertHeight), bitmap, key, turned);
}

// Best fit: finds the empty node of least area that can hold the rectangle. Walks the tree with
// its own stack, going left first and leaving the right branch for later, and skips branches whose
// top node cannot hold the rectangle.
Ref<VzNode> VzAtlas::findNodeToInsert(int32_t insertWidth, int32_t insertHeight) const {
    Ref<VzNode> best;
    // One more than the largest area, so a node of exactly that area still passes the strict
    // comparison: 1024 by 1024 gives 1048577.
    int32_t bound = num::wrapAdd(num::wrapMul(_maxWidth, _maxHeight), 1);
    std::vector<VzNode*> stack;
    VzNode* current = root.get();
    while (current) {
        if (current->get_isEmpty() && current->canPlace(insertWidth, insertHeight)) {
            const int32_t size = area(*current);
            if (size < bound) {
                best = Ref<VzNode>(current);
                bound = size;
            }
        }
        VzNode* left = current->left.get();
        VzNode* right = current->right.get();
        const bool leftFits = left && left->canPlace(insertWidth, insertHeight);
        const bool rightFits = right && right->canPlace(insertWidth, insertHeight);
        if (leftFits && rightFits) {
            stack.push_back(right);
            current = left;
        } else if (leftFits) {
            current = left;
        } else if (rightFits) {
            current = right;
        } else if (!stack.empty()) {
            current = stack.back();
            stack.pop_back();
        } else {
            current = nullptr;
        }
    }
    return best;
}

// Splits twice: the node into firstChild and the rest, then firstChild into the picture's cell and
// the rest. A 51 by 31 insert in 128 by 128, not horizontal, gives an upper strip of 128 by 31,
// made of the cell and a free 77 by 31, with 128 by 97 free below. Leftovers of zero size make no
// node.
Ref<VzNode> VzAtlas::divideNode(const Ref<VzNode>& node, int32_t insertWidth, int32_t insertHeight,
                                bool divideHorizontally, const Ref<BitmapData>& data,
                                const std::optional<std::string>& key, bool rotated) {
    if (!node) return nullptr;
    // Without a key the cell is just reserved; expandRoot and set_powerOfTwo then hang the old
    // tree in its place.
    const bool filled = key.has_value();
    const int32_t nx = node->get_x(), ny = node->get_y(), nw = node->get_width(), nh = node->get_height();
    Ref<VzNode> firstChild, secondChild, firstGrandChild, secondGrandChild;
    if (divideHorizontally) {
        firstChild = make<VzNode>(VzRect::get(nx, ny, insertWidth, nh), this);
        if (nw - insertWidth > 0)
            secondChild = make<VzNode>(VzRect::get(nx + insertWidth, ny, nw - insertWidth, nh), this);
        firstGrandChild = make<VzNode>(VzRect::get(nx, ny, insertWidth, insertHeight), this, filled,
                                       key.value_or(""), rotated);
        if (nh - insertHeight > 0)
            secondGrandChild =
                make<VzNode>(VzRect::get(nx, ny + insertHeight, insertWidth, nh - insertHeight), this);
    } else {
        firstChild = make<VzNode>(VzRect::get(nx, ny, nw, insertHeight), this);
        if (nh - insertHeight > 0)
            secondChild = make<VzNode>(VzRect::get(nx, ny + insertHeight, nw, nh - insertHeight), this);
        firstGrandChild = make<VzNode>(VzRect::get(nx, ny, insertWidth, insertHeight), this, filled,
                                       key.value_or(""), rotated);
        if (nw - insertWidth > 0)
            secondGrandChild =
                make<VzNode>(VzRect::get(nx + insertWidth, ny, nw - insertWidth, insertHeight), this);
    }
    firstChild->left = firstGrandChild;
    firstChild->right = secondGrandChild;
    node->left = firstChild;
    node->right = secondChild;

    if (key && data) {
        // The bitmap has to match the root before drawing: the root may have grown since the last
        // insertion, or no bitmap may exist yet.
        expandBitmapData();
        const double gx = firstGrandChild->get_x(), gy = firstGrandChild->get_y();
        // A 50 by 30 picture at 10, 20 turns into 30 by 50: its lower left corner, 0, 30, lands on
        // 10, 20.
        if (rotated) {
            // A quarter turn clockwise, exact, then moved so the turned picture starts at the corner.
            matrix.setTo(0, 1, -1, 0, data->height() + gx, gy);
            _bitmapData->draw(*data, matrix);
        } else {
            point.setTo(gx, gy);
            _bitmapData->copyPixels(*data, platform::Rectangle(0, 0, data->width(), data->height()), point);
        }
        // Adds the picture to atlas frames already handed out; before a graphic exists this does
        // nothing, and getAtlasFrames catches up.
        addNodeToAtlasFrames(firstGrandChild);
        nodes[*key] = firstGrandChild;
    }
    return firstGrandChild;
}

void VzAtlas::wrapRoot() {
    const Ref<VzNode> old = root;
    root = make<VzNode>(VzRect::get(0, 0, old->get_width(), old->get_height()), this);
    root->left = old;
}

// Tries new room on the right and below, each upright and turned, and takes the smallest total
// area. At 128 by 128 a 51 by 31 insert needs 179 by 128, or 22912, on the right and 128 by 159,
// or 20352, below, so without rotation it goes below. If no size is within the maximum, the result
// is null and expand has not touched the tree.
Ref<VzNode> VzAtlas::expand(const Ref<BitmapData>& bitmap, const std::string& key) {
    if (root->right) return nullptr;
    const int32_t insertWidth = num::wrapAdd(bitmap->width(), border);
    const int32_t insertHeight = num::wrapAdd(bitmap->height(), border);
    const int32_t W = root->get_width(), H = root->get_height();
    Candidate right{num::wrapAdd(W, insertWidth), std::max(H, insertHeight)};
    Candidate bottom{std::max(W, insertWidth), num::wrapAdd(H, insertHeight)};
    Candidate turnedRight{num::wrapAdd(W, insertHeight), std::max(H, insertWidth)};
    Candidate turnedBottom{std::max(W, insertHeight), num::wrapAdd(H, insertWidth)};
    Candidate* all[] = {&right, &bottom, &turnedRight, &turnedBottom};
    for (Candidate* c : all) {
        if (_powerOfTwo) {
            c->width = getNextPowerOfTwo(c->width);
            c->height = getNextPowerOfTwo(c->height);
        }
        // A size that wrapped past the 32-bit range fits nowhere.
        c->allowed = c->width > 0 && c->height > 0 && (_maxWidth <= 0 || c->width <= _maxWidth) &&
                     (_maxHeight <= 0 || c->height <= _maxHeight);
    }
    turnedRight.allowed = turnedRight.allowed && allowRotation;
    turnedBottom.allowed = turnedBottom.allowed && allowRotation;

    struct Side {
        const Candidate* taken = nullptr;
        bool turned = false;
    };
    const auto pick = [](const Candidate& plain, const Candidate& turned) {
        Side side;
        if (plain.allowed && turned.allowed) {
            side.turned = turned.area() < plain.area();
            side.taken = side.turned ? &turned : &plain;
        } else if (plain.allowed) {
            side.taken = &plain;
        } else if (turned.allowed) {
            side.taken = &turned;
            side.turned = true;
        }
        return side;
    };
    const Side rightSide = pick(right, turnedRight);
    const Side bottomSide = pick(bottom, turnedBottom);
    if (!rightSide.taken && !bottomSide.taken) return nullptr;
    // On a tie the right side wins: with powerOfTwo, adding 51 by 31 to 128 by 128 comes to 32768
    // on either side.
    const bool chooseBottom =
        !rightSide.taken || (bottomSide.taken && bottomSide.taken->area() < rightSide.taken->area());
    const Side& chosen = chooseBottom ? bottomSide : rightSide;

    const int32_t insertedWidth = chosen.turned ? insertHeight : insertWidth;
    const int32_t insertedHeight = chosen.turned ? insertWidth : insertHeight;
    // Grows first by just the picture's size, unrounded, so that the root's right child is a new
    // strip in which it fits.
    if (chooseBottom)
        expandRoot(std::max(W, insertedWidth), num::wrapAdd(H, insertedHeight), false);
    else
        expandRoot(num::wrapAdd(W, insertedWidth), std::max(H, insertedHeight), true);
    const Ref<VzNode> node =
        divideNode(root->right, insertedWidth, insertedHeight, true, bitmap, key, chosen.turned);
    // Rounding may have chosen a larger size than this; the surplus is added as free nodes.
    // Without rounding the sizes agree and expandRoot returns at once.
    expandRoot(chosen.taken->width, chosen.taken->height, false, true);
    return node;
}

// Makes a larger root with the old tree at its upper left corner, so stored positions stay valid.
// The root does not shrink here; callers pass each side at no less than its present size.
void VzAtlas::expandRoot(int32_t newWidth, int32_t newHeight, bool divideHorizontally, bool chooseDirection) {
    if (newWidth <= root->get_width() && newHeight <= root->get_height()) return;
    const Ref<VzNode> old = root;
    root = make<VzNode>(VzRect::get(0, 0, newWidth, newHeight), this);
    if (chooseDirection)
        divideHorizontally = needToDivideHorizontally(*root, old->get_width(), old->get_height());
    divideNode(root, old->get_width(), old->get_height(), divideHorizontally);
    // divideNode left an empty cell of the old root's size here; the old tree takes its place.
    root->left->left = old;
}

// The old pixels are copied before they are disposed, to 0, 0 of a cleared bitmap, where the tree
// still expects them. set_bitmapData then passes the new bitmap to the graphic.
void VzAtlas::expandBitmapData() {
    const int32_t w = root->get_width(), h = root->get_height();
    if (_bitmapData && _bitmapData->width() == w && _bitmapData->height() == h) return;
    const Ref<BitmapData> grown = make<BitmapData>(w, h, true, 0u);
    if (_bitmapData) {
        point.setTo(0, 0);
        grown->copyPixels(*_bitmapData,
                          platform::Rectangle(0, 0, _bitmapData->width(), _bitmapData->height()), point);
    }
    util::VzDestroyUtil::dispose(_bitmapData);
    set_bitmapData(nullptr);
    set_bitmapData(grown);
}

// Null until a picture has been stored. The first call after that caches the bitmap under the
// atlas name and hands over persist, which set_persist keeps in step later.
const Ref<VzGraphic>& VzAtlas::get_graphic() {
    if (!_graphic && _bitmapData) {
        _graphic = detail::bitmapFrontEnd().add(_bitmapData, false, name);
        if (_graphic) _graphic->persist = _persist;
    }
    return _graphic;
}

const Ref<BitmapData>& VzAtlas::set_bitmapData(const Ref<BitmapData>& value) {
    if (value && _graphic) _graphic->set_bitmap(value);
    _bitmapData = value;
    return _bitmapData;
}

bool VzAtlas::set_persist(bool value) {
    if (_graphic) _graphic->persist = value;
    return _persist = value;
}

Ref<frames::VzAtlasFrames> VzAtlas::getAtlasFrames() {
    const Ref<VzGraphic>& graphic = get_graphic();
    if (!graphic) return nullptr;
    Ref<frames::VzAtlasFrames> result = graphic->get_atlasFrames();
    if (!result) result = make<frames::VzAtlasFrames>(graphic.get());
    // Offers all nodes at each call; addNodeToAtlasFrames skips keys the frames already have, so
    // only missing ones are added.
    for (const auto& [key, node] : nodes) addNodeToAtlasFrames(node);
    return result;
}

// The border is taken off again: a 51 by 31 cell with border 1 gives a 50 by 30 frame. For the
// same picture turned, the cell is 31 by 51 and the source size is swapped back to 50 by 30.
void VzAtlas::addNodeToAtlasFrames(const Ref<VzNode>& node) {
    if (!_graphic || !node || !node->filled) return;
    const Ref<frames::VzAtlasFrames> atlasFrames = _graphic->get_atlasFrames();
    if (!atlasFrames || atlasFrames->framesHash.contains(node->key)) return;
    const int32_t w = node->get_width() - border, h = node->get_height() - border;
    atlasFrames->addAtlasFrame(
        VzRect::get(node->get_x(), node->get_y(), w, h),
        node->rotated ? VzPoint::get(h, w) : VzPoint::get(w, h), VzPoint::get(0, 0), node->key,
        node->rotated ? frames::VzFrameAngle::ANGLE_NEG_90 : frames::VzFrameAngle::ANGLE_0);
}

Ref<VzNode> VzAtlas::getNode(const std::string& key) const {
    const auto it = nodes.find(key);
    return it == nodes.end() ? nullptr : it->second;
}

// Bitmaps and keys are paired by index, so unequal lengths give null and store nothing. A queue
// still pending is discarded.
Ref<VzAtlas> VzAtlas::addNodes(std::span<const Ref<BitmapData>> bitmaps, std::span<const std::string> keys) {
    if (bitmaps.size() != keys.size()) return nullptr;
    _tempStorage.emplace();
    for (std::size_t i = 0; i < bitmaps.size(); ++i) _tempStorage->push_back({bitmaps[i], keys[i]});
    addFromAtlasObjects(*_tempStorage);
    return Ref<VzAtlas>(this);
}

// Places large pictures first, while free room is least broken up; equal ones keep their given
// order. The reset at the end destroys the vector that objects refers to, so nothing may read it
// afterwards.
void VzAtlas::addFromAtlasObjects(std::vector<QueueEntry>& objects) {
    // Bitmaps missing their pixels sort last and are then skipped by the insertion.
    std::stable_sort(objects.begin(), objects.end(),
                     [this](const QueueEntry& a, const QueueEntry& b) { return bitmapSorter(a, b) < 0; });
    for (const QueueEntry& entry : objects) addNode(entry.bmd, entry.keyStr);
    _tempStorage.reset();
}

// With rotation the larger area comes first, otherwise the wider and then the taller: 40 by 40
// precedes 50 by 30 with rotation, as 1600 exceeds 1500, and follows it without.
int32_t VzAtlas::bitmapSorter(const QueueEntry& a, const QueueEntry& b) const {
    const int64_t aw = a.bmd ? a.bmd->width() : 0, ah = a.bmd ? a.bmd->height() : 0;
    const int64_t bw = b.bmd ? b.bmd->width() : 0, bh = b.bmd ? b.bmd->height() : 0;
    int64_t order = 0;
    if (allowRotation)
        order = bw * bh - aw * ah;
    else if (aw == bw)
        order = bh - ah;
    else
        order = bw - aw;
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

Ref<VzAtlas> VzAtlas::createQueue() {
    _tempStorage.emplace();
    return Ref<VzAtlas>(this);
}

Ref<VzAtlas> VzAtlas::addToQueue(const Ref<BitmapData>& data, const std::string& key) {
    if (!_tempStorage) _tempStorage.emplace();
    _tempStorage->push_back({data, key});
    return Ref<VzAtlas>(this);
}

// Uses up the queue; without one nothing happens.
Ref<VzAtlas> VzAtlas::generateFromQueue() {
    if (_tempStorage) addFromAtlasObjects(*_tempStorage);
    return Ref<VzAtlas>(this);
}

// Stores a copy of the picture with room added around its tiles. The key takes in the tile
// geometry, so one picture cut with different spacing gets separate nodes.
Ref<frames::VzTileFrames>
VzAtlas::addNodeWithSpacesAndBorders(const VzGraphicAsset& data, std::optional<std::string> key_,
                                     const Ref<VzPoint>& tileSize, const Ref<VzPoint>& tileSpacing,
                                     const Ref<VzPoint>& tileBorder, const Ref<VzRect>& region) {
    std::optional<std::string> key = resolveKey(data, std::move(key_));
    if (!key || !tileSize) return nullptr;
    key =
        detail::bitmapFrontEnd().getKeyWithSpacesAndBorders(*key, tileSize, tileSpacing, tileBorder, region);
    if (const Ref<VzNode> found = getNode(*key))
        return found->getTileFrames(tileSize, tileSpacing, tileBorder);
    const Ref<BitmapData> bitmap = resolveBitmapData(data);
    if (!bitmap) return nullptr;
    const Ref<BitmapData> spaced =
        util::VzBitmapDataUtil::addSpacesAndBorders(bitmap, tileSize, tileSpacing, tileBorder, region);
    const Ref<VzNode> node = addNode(spaced, key);
    if (!node) return nullptr;
    if (tileBorder) {
        // Changes the caller's point: a tile 16 wide with a border of 1 becomes 18.
        tileSize->set_x(tileSize->x + 2 * tileBorder->x);
        tileSize->set_y(tileSize->y + 2 * tileBorder->y);
    }
    return node->getTileFrames(tileSize, tileSpacing, tileBorder);
}

// Without persist the atlas goes at each state change; with it, only when its graphic exists and
// has no uses left.
void VzAtlas::onClear(const Ref<VzState>&) {
    if (!_persist || (_graphic && _graphic->get_useCount() <= 0)) destroy();
}

void VzAtlas::deleteSubtree(const Ref<VzNode>& node) {
    if (!node) return;
    // Children before the node: destroying it drops the references to them.
    const Ref<VzNode> left = node->left, right = node->right;
    deleteSubtree(left);
    deleteSubtree(right);
    node->destroy();
}

// Leaves an empty atlas at the minimum size that can be filled again and still listens for state
// changes; a pending queue stays.
void VzAtlas::clear() {
    deleteSubtree(root);
    initRoot();
    detail::bitmapFrontEnd().removeByKey(name);
    _bitmapData = nullptr;
    nodes.clear();
    _graphic = nullptr;
}

// Unlike clear, leaves no root, so addNode gives null until construct runs again, and stops
// listening.
void VzAtlas::destroy() {
    _tempStorage.reset();
    deleteSubtree(root);
    root = nullptr;
    detail::bitmapFrontEnd().removeByKey(name);
    _bitmapData = nullptr;
    nodes.clear();
    _graphic = nullptr;
    listen(false);
}

std::string VzAtlas::getLibGdxData() const {
    std::string data = "\n" + name + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const auto& [key, node] : nodes) {
        const int32_t w = allowRotation ? node->get_height() : node->get_width();
        const int32_t h = allowRotation ? node->get_width() : node->get_height();
        const std::string size = num::toText(w) + ", " + num::toText(h) + "\n";
        data += node->key + "\n";
        data += std::string("  rotate: ") + (node->rotated ? "true" : "false") + "\n";
        data += "  xy: " + num::toText(node->get_x()) + ", " + num::toText(node->get_y()) + "\n";
        data += "size: " + size;
        data += "orig: " + size;
        data += "  offset: 0, 0\n";
        data += "  index: -1\n";
    }
    return data;
}

int32_t VzAtlas::get_width() const { return root ? root->get_width() : 0; }
int32_t VzAtlas::get_height() const { return root ? root->get_height() : 0; }

// Only grows, and returns the asked or rounded value even where nothing changed: 200 with
// powerOfTwo is tried as 256. Just the tree grows here; the pixels follow at the next insertion.
int32_t VzAtlas::set_width(int32_t value) {
    if (value <= get_width()) return value;
    if (_powerOfTwo) value = getNextPowerOfTwo(value);
    if (value > _maxWidth) return value;
    if (root && root->get_width() < value) expandRoot(value, root->get_height(), false);
    return value;
}

int32_t VzAtlas::set_height(int32_t value) {
    if (value <= get_height()) return value;
    if (_powerOfTwo) value = getNextPowerOfTwo(value);
    if (value > _maxHeight) return value;
    if (root && root->get_height() < value) expandRoot(root->get_width(), value, false);
    return value;
}

// A minimum above the maximum is ignored, and the return value is the minimum in force. An atlas
// narrower than the new minimum is asked to grow.
int32_t VzAtlas::set_minWidth(int32_t value) {
    if (value <= _maxWidth) {
        _minWidth = value;
        if (value > get_width()) set_width(value);
    }
    return _minWidth;
}

int32_t VzAtlas::set_minHeight(int32_t value) {
    if (value <= _maxHeight) {
        _minHeight = value;
        if (value > get_height()) set_height(value);
    }
    return _minHeight;
}

// Refused when below the minimum or the present width, since the atlas does not shrink; the
// maximum in force is returned.
int32_t VzAtlas::set_maxWidth(int32_t value) {
    if (value >= _minWidth && (!root || value >= get_width())) _maxWidth = value;
    return _maxWidth;
}

int32_t VzAtlas::set_maxHeight(int32_t value) {
    if (value >= _minHeight && (!root || value >= get_height())) _maxHeight = value;
    return _maxHeight;
}

// Turning it on rounds the present root up, 300 by 200 to 512 by 256, with the old tree kept at
// the corner. If that passes a maximum, false is returned and the setting stays off. Turning it
// off changes no sizes.
bool VzAtlas::set_powerOfTwo(bool value) {
    if (value && !_powerOfTwo && root) {
        const int32_t oldWidth = root->get_width(), oldHeight = root->get_height();
        const int32_t w = getNextPowerOfTwo(oldWidth), h = getNextPowerOfTwo(oldHeight);
        if (w != oldWidth || h != oldHeight) {
            if ((_maxWidth > 0 && w > _maxWidth) || (_maxHeight > 0 && h > _maxHeight)) return false;
            const Ref<VzNode> old = root;
            root = make<VzNode>(VzRect::get(0, 0, w, h), this);
            if (old->left) {
                divideNode(root, oldWidth, oldHeight, needToDivideHorizontally(*root, oldWidth, oldHeight));
                root->left->left = old;
            }
        }
    }
    _powerOfTwo = value;
    return _powerOfTwo;
}

} // namespace vudizi::graphics::atlas
