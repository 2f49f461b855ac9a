#pragma once

#include "kit/Dynamic.h"
#include "modloader/format/BaseParseFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modlayer::format {

// JSON: an append adds the append file's members to the end of the base object, as text; a merge
// applies the merge file's "merge" list of {target, payload} changes to the parsed base.
class JSONParseFormat : public BaseParseFormat {
public:
    struct SignatureElement {
        std::string value;
        std::vector<int32_t> arrayIndeces;
    };

    struct WalkRecord {
        std::optional<std::string> target;
        vudizi::Dynamic parent;
        int32_t arrIndex = -1;
        vudizi::Dynamic next;
        // The walk met a problem that ends its entry with the document as it was.
        bool stop = false;
    };

    // An indentation string prints indented by its length; none prints compact.
    explicit JSONParseFormat(std::optional<std::string> space = std::nullopt)
        : BaseParseFormat(TextFileFormat::JSON), space(std::move(space)) {}

    [[nodiscard]] std::string append(const std::string& baseText, const std::string& appendText,
                                     const std::string& id) const override;
    [[nodiscard]] std::string merge(const std::string& baseText, const std::string& mergeText,
                                    const std::string& id) const override;
    [[nodiscard]] vudizi::Dynamic parse(const std::string& text, const std::string& id = "json") const;
    [[nodiscard]] std::string print(const vudizi::Dynamic& data) const;

    [[nodiscard]] static std::vector<SignatureElement>
    _getTargetSignature(const std::optional<std::string>& target);
    [[nodiscard]] static std::string _targSigElementToString(const SignatureElement& element);
    [[nodiscard]] static vudizi::Dynamic _mergeObjects(vudizi::Dynamic base, const vudizi::Dynamic& payload,
                                                       const std::string& signature);
    [[nodiscard]] static bool isPrimitive(const vudizi::Dynamic& value);

    std::optional<std::string> space;

private:
    static vudizi::Dynamic _mergeJson(vudizi::Dynamic base, const vudizi::Dynamic& entry,
                                      const std::string& id);
    static bool _descend(const vudizi::Dynamic& current, const SignatureElement& element,
                         const std::string& signatureSoFar, WalkRecord& record);
    static void _inject(const vudizi::Dynamic& parent, const std::optional<std::string>& field,
                        int32_t arrIndex, const vudizi::Dynamic& payload, const std::string& signature);
};

} // namespace modlayer::format
