#include "modloader/format/XMLMerge.h"

#include "modloader/util/Util.h"

#include <algorithm>
#include <cstring>

namespace modlayer::format {

namespace {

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
    std::vector<std::string> signatures{""};
    const MergeMap mergeMap = getNodeMergeMap(b, signatures);
    mergeXML(a, b, signatures, mergeMap);
}

void XMLMerge::mergeXML(pugi::xml_node a, const pugi::xml_node& b, const std::vector<std::string>& signatures,
                        const MergeMap& mergeMap) {
    const bool aDocument = a.type() == pugi::node_document, bDocument = b.type() == pugi::node_document;
    const std::string nameA = aDocument ? "" : a.name(), nameB = bDocument ? "" : b.name();
    if (nameA != nameB) return;
    const std::string sigA = getNodeSignature(a);
    if (sigA != getNodeSignature(b)) return;
    // Several listed signatures lead below this node, but one descent reaches them all: descending
    // again would merge each matched pair again and add its copied children once more.
    bool descended = false;
    for (const std::string& signature : signatures) {
        if (signature.compare(0, sigA.size(), sigA) != 0) continue;
        if (signature == sigA) {
            const auto found = mergeMap.find(signature);
            if (found == mergeMap.end()) {
                if (!signature.empty() || descended) continue;
                if (!aDocument || !bDocument) return;
                descended = true;
                mergeXML(firstElement(a), firstElement(b), signatures, mergeMap);
                continue;
            }
            const auto& pairs = found->second;
            if (pairs.size() < 2 || pairs.size() % 2 != 0) continue;
            for (std::size_t i = 0; i < pairs.size(); i += 2) {
                if (attributeOf(a, pairs[i].value_or("")) != pairs[i + 1]) continue;
                mergeXMLWork(a, b, true, true);
                break;
            }
            continue;
        }
        if (descended) continue;
        descended = true;
        const auto childrenB = childElements(b);
        for (const pugi::xml_node& childA : childElements(a))
            for (const pugi::xml_node& childB : childrenB) mergeXML(childA, childB, signatures, mergeMap);
    }
}

void XMLMerge::mergeXMLWork(pugi::xml_node a, pugi::xml_node b, bool children, bool attributes) {
    if (!a || !b) return;
    if (a.type() == pugi::node_document) a = firstElement(a);
    if (b.type() == pugi::node_document) b = firstElement(b);
    if (a.type() != pugi::node_element || b.type() != pugi::node_element) return;
    if (named(a, "merge") || named(b, "merge")) return;
    if (children) {
        for (const pugi::xml_node& child : childElements(b)) {
            if (named(child, "merge")) continue;
            const int inA = countNodes(a, child.name()), inB = countNodes(b, child.name());
            if (inA == 1 && inB == 1)
                mergeXMLWork(a.child(child.name()), child, true, true);
            else
                util::Util::copyXml(child, a);
        }
    }
    if (attributes) {
        for (const pugi::xml_attribute& attribute : b.attributes()) {
            pugi::xml_attribute target = a.attribute(attribute.name());
            if (!target) target = a.append_attribute(attribute.name());
            target.set_value(attribute.value());
        }
    }
}

XMLMerge::MergeMap XMLMerge::getNodeMergeMap(const pugi::xml_node& node, std::vector<std::string>& signatures) {
    MergeMap map;
    if (!node) return map;
    for (const pugi::xml_node& element : childElements(node)) {
        if (named(element, "merge")) continue;
        MergeMap inner = getNodeMergeMap(element, signatures);
        map = mergeMapsDestructively(std::move(map), inner);
        const pugi::xml_node mark = marker(element);
        if (!mark) continue;
        const std::string key = mark.attribute("key").value();
        const std::string signature = getNodeSignature(element);
        auto& pairs = map[signature];
        pairs.emplace_back(key);
        pairs.push_back(attributeOf(mark, key));
        if (std::find(signatures.begin(), signatures.end(), signature) == signatures.end())
            signatures.push_back(signature);
    }
    return map;
}

std::string XMLMerge::getNodeSignature(const pugi::xml_node& node) {
    std::string signature;
    for (pugi::xml_node at = node; at && at.type() == pugi::node_element; at = at.parent())
        signature = signature.empty() ? std::string(at.name()) : std::string(at.name()) + "." + signature;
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
