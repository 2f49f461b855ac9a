#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace modlayer::format {

// Merges a merge document into a base document in place. An element of the merge file with a
// child <merge key="k" k="v"/> names the base element of the same path whose attribute k is v.
class XMLMerge {
public:
    XMLMerge() = delete;

    // The steps one merge may take (node pairs compared, markers checked, elements copied);
    // past them the merge throws std::length_error, which the caller reports as a merge error.
    static constexpr std::size_t MAX_STEPS = std::size_t(1) << 20;

    // Signature -> (key, value) pairs, flat; a value may be absent.
    using MergeMap = std::unordered_map<std::string, std::vector<std::optional<std::string>>>;

    static void mergeXMLNodes(pugi::xml_node a, const pugi::xml_node& b);
    static void mergeXML(pugi::xml_node a, const pugi::xml_node& b,
                         const std::vector<std::string>& signatures, const MergeMap& mergeMap);
    static void mergeXMLWork(pugi::xml_node a, pugi::xml_node b, bool children = true,
                             bool attributes = true);
    [[nodiscard]] static MergeMap getNodeMergeMap(const pugi::xml_node& node,
                                                  std::vector<std::string>& signatures);
    [[nodiscard]] static std::string getNodeSignature(const pugi::xml_node& node);
    [[nodiscard]] static int countNodes(const pugi::xml_node& node, const std::string& name);
    [[nodiscard]] static MergeMap mergeMapsDestructively(MergeMap a, MergeMap& b);
};

} // namespace modlayer::format
