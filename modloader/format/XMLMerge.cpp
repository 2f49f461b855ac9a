#include "modloader/format/XMLMerge.h"

#include "modloader/util/Util.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace modlayer::format {

namespace {

// The steps of the merge in progress: the outermost call starts the count, and a merge past
// XMLMerge::MAX_STEPS fails (the caller reports it as a merge error) instead of running on.
struct MergeSteps {
    std::size_t steps = 0;
    int depth = 0;
};
MergeSteps mergeSteps;

class MergeStepScope {
public:
    MergeStepScope() {
        if (mergeSteps.depth++ == 0) mergeSteps.steps = 0;
    }
    ~MergeStepScope() { --mergeSteps.depth; }
    MergeStepScope(const MergeStepScope&) = delete;
    MergeStepScope& operator=(const MergeStepScope&) = delete;
};

void takeMergeSteps(std::size_t steps) {
    mergeSteps.steps += steps;
    if (mergeSteps.steps > XMLMerge::MAX_STEPS)
        throw std::length_error("the merge needs more than " + std::to_string(XMLMerge::MAX_STEPS) +
                                " steps");
}

std::size_t xmlElementCount(const pugi::xml_node& node) {
    std::size_t count = 1;
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element) count += xmlElementCount(child);
    return count;
}

bool named(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

std::vector<pugi::xml_node> childElements(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> list;
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element) list.push_back(child);
    return list;
}

pugi::xml_node firstElement(const pugi::xml_node& node) {
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element) return child;
    return {};
}

pugi::xml_node marker(const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children("merge"))
        if (child.type() == pugi::node_element) return child;
    return {};
}

std::optional<std::string> attributeOf(const pugi::xml_node& element, const std::string& name) {
    const pugi::xml_attribute attribute = element.attribute(name.c_str());
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
}

} // namespace

void XMLMerge::mergeXMLNodes(pugi::xml_node a, const pugi::xml_node& b) {
    if (!b) return;
    const MergeStepScope scope;
    std::vector<std::string> signatures{""};
    const MergeMap mergeMap = getNodeMergeMap(b, signatures);
    mergeXML(a, b, signatures, mergeMap);
}

namespace {

// Where each node's signature stands among the listed ones: the index of the signature itself,
// and of the first listed signature it is a strict prefix of (the one that sends the merge into
// the node's children). The listed signatures are kept sorted, so that those a node's signature
// begins form one run, and the first of a run is read from a table of minimums over runs of
// powers of two: a lookup costs a few comparisons instead of a walk over every listed signature.
class SignatureIndex {
public:
    explicit SignatureIndex(const std::vector<std::string>& signatures) {
        for (std::size_t i = 0; i < signatures.size(); ++i) _sorted.emplace_back(signatures[i], i);
        std::sort(_sorted.begin(), _sorted.end());
        _firstOf.emplace_back();
        for (const auto& entry : _sorted) _firstOf[0].push_back(entry.second);
        for (std::size_t width = 1; 2 * width <= _sorted.size(); width *= 2) {
            const std::vector<std::size_t>& below = _firstOf.back();
            std::vector<std::size_t> level(below.size() - width);
            for (std::size_t i = 0; i < level.size(); ++i) level[i] = std::min(below[i], below[i + width]);
            _firstOf.push_back(std::move(level));
        }
    }

    [[nodiscard]] std::optional<std::size_t> exact(const std::string& signature) const {
        const auto at = lowerBound(signature);
        if (at == _sorted.end() || at->first != signature) return std::nullopt;
        return at->second;
    }

    [[nodiscard]] std::optional<std::size_t> firstLonger(const std::string& signature) const {
        auto begin = lowerBound(signature);
        if (begin != _sorted.end() && begin->first == signature) ++begin;
        const auto end = std::partition_point(begin, _sorted.end(), [&](const auto& entry) {
            return entry.first.compare(0, signature.size(), signature) == 0;
        });
        if (begin == end) return std::nullopt;
        const auto from = static_cast<std::size_t>(begin - _sorted.begin());
        const auto count = static_cast<std::size_t>(end - begin);
        std::size_t level = 0;
        while ((std::size_t(2) << level) <= count) ++level;
        const std::vector<std::size_t>& firsts = _firstOf[level];
        return std::min(firsts[from], firsts[from + count - (std::size_t(1) << level)]);
    }

private:
    using Entry = std::pair<std::string, std::size_t>;
    [[nodiscard]] std::vector<Entry>::const_iterator lowerBound(const std::string& signature) const {
        return std::lower_bound(_sorted.begin(), _sorted.end(), signature,
                                [](const Entry& entry, const std::string& key) { return entry.first < key; });
    }

    std::vector<Entry> _sorted;
    // _firstOf[k][i]: the smallest list index among sorted entries i .. i + 2^k - 1.
    std::vector<std::vector<std::size_t>> _firstOf;
};

// Whether the element has the attribute a marker names, with the marker's value (both absent
// counts as a match, as a missing attribute and a marker without the value are alike).
bool markerMatches(const pugi::xml_node& element, const std::optional<std::string>& key,
                   const std::optional<std::string>& value) {
    const pugi::xml_attribute attribute = element.attribute(key ? key->c_str() : "");
    if (!attribute) return !value;
    return value && *value == attribute.value();
}

// A node's signature and where it stands among the listed ones; the same for every element of
// one name under one parent.
struct SignaturePlace {
    std::string signature;
    std::optional<std::size_t> self;
    std::optional<std::size_t> longer;

    SignaturePlace(std::string text, const SignatureIndex& index)
        : signature(std::move(text)), self(index.exact(signature)), longer(index.firstLonger(signature)) {}
};

// Merges b into a, two nodes of the same signature at that place. `unmatched`, when given,
// remembers for one element of the base that none of its signature's markers named it: its
// attributes change only when a marker names it, so the next element of the merge file it meets
// needs no new look.
void mergePlacedXML(pugi::xml_node a, const pugi::xml_node& b, const SignaturePlace& place,
                    const SignatureIndex& index, const XMLMerge::MergeMap& mergeMap, bool* unmatched) {
    const MergeStepScope scope;
    takeMergeSteps(1);
    const bool aDocument = a.type() == pugi::node_document, bDocument = b.type() == pugi::node_document;
    const std::string& sigA = place.signature;
    // The node's own markers and the descent into its children happen in the order of their
    // signatures in the list; the descent happens once, however many signatures lead below.
    bool descended = false;
    // False when the merge of this node ends there.
    const auto atSelf = [&] {
        const auto found = mergeMap.find(sigA);
        if (found == mergeMap.end()) {
            // The document: the merge goes on at the two root elements.
            if (!sigA.empty() || descended) return true;
            if (!aDocument || !bDocument) return false;
            descended = true;
            const pugi::xml_node rootA = firstElement(a), rootB = firstElement(b);
            if (std::strcmp(rootA.name(), rootB.name()) != 0) return true;
            mergePlacedXML(rootA, rootB, SignaturePlace(XMLMerge::getNodeSignature(rootA), index), index,
                           mergeMap, nullptr);
            return true;
        }
        const auto& pairs = found->second;
        if (pairs.size() < 2 || pairs.size() % 2 != 0) return true;
        if (unmatched && *unmatched) return true;
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            takeMergeSteps(1);
            if (!markerMatches(a, pairs[i], pairs[i + 1])) continue;
            XMLMerge::mergeXMLWork(a, b, true, true);
            return true;
        }
        if (unmatched) *unmatched = true;
        return true;
    };
    const auto atLonger = [&] {
        if (descended) return;
        descended = true;
        // Only children of the same name can match (their signatures then match too): pairing
        // each child of a with only those of b keeps the order of the merges and skips the
        // pairs that would stop at once.
        struct Group {
            std::vector<pugi::xml_node> children;
            std::optional<SignaturePlace> place;
        };
        std::unordered_map<std::string, Group> childrenB;
        for (const pugi::xml_node& childB : childElements(b))
            childrenB[childB.name()].children.push_back(childB);
        for (const pugi::xml_node& childA : childElements(a)) {
            const auto sameName = childrenB.find(childA.name());
            if (sameName == childrenB.end()) continue;
            Group& group = sameName->second;
            if (!group.place)
                group.place.emplace(sigA.empty() ? sameName->first : sigA + "." + sameName->first, index);
            takeMergeSteps(1);
            bool childUnmatched = false;
            for (const pugi::xml_node& childB : group.children)
                mergePlacedXML(childA, childB, *group.place, index, mergeMap, &childUnmatched);
        }
    };
    if (place.self && (!place.longer || *place.self < *place.longer)) {
        if (atSelf() && place.longer) atLonger();
    } else if (place.longer) {
        atLonger();
        if (place.self) atSelf();
    }
}

void mergeIndexedXML(pugi::xml_node a, const pugi::xml_node& b, const SignatureIndex& index,
                     const XMLMerge::MergeMap& mergeMap) {
    const bool aDocument = a.type() == pugi::node_document, bDocument = b.type() == pugi::node_document;
    const std::string nameA = aDocument ? "" : a.name(), nameB = bDocument ? "" : b.name();
    if (nameA != nameB) return;
    std::string sigA = XMLMerge::getNodeSignature(a);
    if (sigA != XMLMerge::getNodeSignature(b)) return;
    takeMergeSteps(sigA.size());
    mergePlacedXML(a, b, SignaturePlace(std::move(sigA), index), index, mergeMap, nullptr);
}

} // namespace

void XMLMerge::mergeXML(pugi::xml_node a, const pugi::xml_node& b, const std::vector<std::string>& signatures,
                        const MergeMap& mergeMap) {
    const MergeStepScope scope;
    const SignatureIndex index(signatures);
    mergeIndexedXML(a, b, index, mergeMap);
}

void XMLMerge::mergeXMLWork(pugi::xml_node a, pugi::xml_node b, bool children, bool attributes) {
    const MergeStepScope scope;
    takeMergeSteps(1);
    if (!a || !b) return;
    if (a.type() == pugi::node_document) a = firstElement(a);
    if (b.type() == pugi::node_document) b = firstElement(b);
    if (a.type() != pugi::node_element || b.type() != pugi::node_element) return;
    if (named(a, "merge") || named(b, "merge")) return;
    if (children) {
        // The children of each name, counted once: a copied child counts from then on.
        std::unordered_map<std::string, int> inA, inB;
        for (const pugi::xml_node& child : childElements(a)) ++inA[child.name()];
        for (const pugi::xml_node& child : childElements(b)) ++inB[child.name()];
        for (const pugi::xml_node& child : childElements(b)) {
            if (named(child, "merge")) continue;
            const std::string name = child.name();
            if (inA[name] == 1 && inB[name] == 1) {
                mergeXMLWork(a.child(child.name()), child, true, true);
            } else {
                takeMergeSteps(xmlElementCount(child));
                util::Util::copyXml(child, a);
                ++inA[name];
            }
        }
    }
    if (attributes) {
        for (const pugi::xml_attribute& attribute : b.attributes()) {
            takeMergeSteps(1);
            pugi::xml_attribute target = a.attribute(attribute.name());
            if (!target) target = a.append_attribute(attribute.name());
            target.set_value(attribute.value());
        }
    }
}

namespace {

// The merge map below the node; `listed` holds the signatures already in the list, so that
// each marker is added in constant time.
XMLMerge::MergeMap collectMergeMap(const pugi::xml_node& node, std::vector<std::string>& signatures,
                                   std::unordered_set<std::string>& listed) {
    XMLMerge::MergeMap map;
    if (!node) return map;
    for (const pugi::xml_node& element : childElements(node)) {
        if (named(element, "merge")) continue;
        XMLMerge::MergeMap inner = collectMergeMap(element, signatures, listed);
        map = XMLMerge::mergeMapsDestructively(std::move(map), inner);
        const pugi::xml_node mark = marker(element);
        if (!mark) continue;
        const std::string key = mark.attribute("key").value();
        const std::string signature = XMLMerge::getNodeSignature(element);
        auto& pairs = map[signature];
        pairs.emplace_back(key);
        pairs.push_back(attributeOf(mark, key));
        if (listed.insert(signature).second) signatures.push_back(signature);
    }
    return map;
}

} // namespace

XMLMerge::MergeMap XMLMerge::getNodeMergeMap(const pugi::xml_node& node,
                                             std::vector<std::string>& signatures) {
    std::unordered_set<std::string> listed(signatures.begin(), signatures.end());
    return collectMergeMap(node, signatures, listed);
}

std::string XMLMerge::getNodeSignature(const pugi::xml_node& node) {
    std::vector<const char*> names;
    std::size_t length = 0;
    for (pugi::xml_node at = node; at && at.type() == pugi::node_element; at = at.parent()) {
        names.push_back(at.name());
        length += std::strlen(at.name()) + 1;
    }
    std::string signature;
    signature.reserve(length);
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!signature.empty()) signature += '.';
        signature += *name;
    }
    return signature;
}

int XMLMerge::countNodes(const pugi::xml_node& node, const std::string& name) {
    int count = 0;
    for (const pugi::xml_node& child : node.children(name.c_str()))
        if (child.type() == pugi::node_element) ++count;
    return count;
}

XMLMerge::MergeMap XMLMerge::mergeMapsDestructively(MergeMap a, MergeMap& b) {
    for (auto& [signature, pairs] : b) {
        auto found = a.find(signature);
        if (found == a.end()) {
            a.emplace(signature, std::move(pairs));
        } else {
            found->second.insert(found->second.end(), pairs.begin(), pairs.end());
        }
    }
    b.clear();
    return a;
}

} // namespace modlayer::format
