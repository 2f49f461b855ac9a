/*
 * Applies mod patches to JSON text in two ways. Append joins the two texts without parsing them.
 * Merge parses both, then takes each entry of the patch's "merge" array in order: its target path
 * is split into elements, _descend follows them one at a time and notes where the value sits, and
 * _inject writes the merged payload there. The walk relies on copies of a Dynamic referring to the
 * same record or array, so a write through the noted parent shows up in the document that is
 * printed at the end.
 */
#include "modloader/format/JSONParseFormat.h"

#include "kit/DynamicJson.h"
#include "modloader/Modlayer.h"
#include "modloader/format/JsonHelp.h"
#include "modloader/util/Util.h"

#include <exception>

namespace modlayer::format {

using util::Util;
using vudizi::Dynamic;

namespace {

bool onlyBlanks(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Serves the mismatch warning only: whatever is not an array, a number or null included, is called
// an object there.
std::string kindOf(const Dynamic& value) { return value.isArray() ? "array" : "object"; }

// An entry that is not a record, or whose target is absent or null, gives no target, which
// _mergeJson reports as an empty signature. A target that is not a string is used in its text
// form.
std::optional<std::string> targetOf(const Dynamic& entry) {
    const auto* record = entry.getRecord();
    const Dynamic* target = record ? record->find("target") : nullptr;
    if (!target || target->isNull()) return std::nullopt;
    return target->isString() ? target->asString() : target->toString();
}

} // namespace

// Lets the parser's exception through; merge catches it separately for the base and for the patch,
// so that the message can say which one failed.
Dynamic JSONParseFormat::parse(const std::string& text, const std::string& id) const {
    return vudizi::json::parse(text, id);
}

std::string JSONParseFormat::print(const Dynamic& data) const {
    // Only the length of space counts: two characters give an indent of 2, and no space at all
    // passes -1.
    return vudizi::json::stringify(data, space ? static_cast<int>(space->size()) : -1);
}

// Takes what lies between the outer braces of the append text and puts it before the last brace of
// the base. With {"a":1} and {"b":2}, the head is {"a":1 and the body is "b":2, which gives
// {"a":1, then a line break and "b":2}. Keys present in both texts are not compared.
std::string JSONParseFormat::append(const std::string& baseText, const std::string& appendText,
                                    const std::string&) const {
    // Without a closing brace in the base, or a {...} in the append file, the positions would be
    // -1 and the join would cut the texts apart: such a pair is left as the base.
    const int close = Util::uLastIndexOf(baseText, "}");
    const int open = Util::uIndexOf(appendText, "{");
    const int last = Util::uLastIndexOf(appendText, "}");
    if (close < 0 || open < 0 || last <= open) return baseText;
    std::string head = Util::uSubstr(baseText, 0, close);
    std::string tail = Util::uSubstr(baseText, close, Util::uLength(baseText));
    std::string body = Util::uSubstring(appendText, open + 1, last);
    // Joining a blank body would leave a comma with no member after it.
    if (onlyBlanks(body)) return baseText;
    // The line breaks around the joint are removed so that the comma follows the last member
    // directly and the body starts on the one break added below.
    head = Util::uTrimFinalEndlines(head);
    body = Util::uTrimFirstEndlines(Util::uTrimFinalEndlines(body));
    tail = Util::uTrimFinalEndlines(tail);
    // An empty base object takes the members without a comma before them, or the result would
    // not read as JSON.
    const auto headEnd = head.find_last_not_of(" \t\r\n");
    // The base {} leaves the head as a lone brace, which is how an object without members is
    // recognised.
    const bool emptyObject = headEnd != std::string::npos && head[headEnd] == '{';
    return head + (emptyObject ? "" : ",") + "\n" + body + tail;
}

std::string JSONParseFormat::merge(const std::string& baseText, const std::string& mergeText,
                                   const std::string& id) const {
    Dynamic base, changes;
    try {
        base = parse(baseText, id);
    } catch (const std::exception& e) {
        Modlayer::error("merge_error",
                        "JSON merge error (" + id + "): couldn't parse base text! : " + e.what());
        // The original text is returned as it came, without being printed again. An unreadable
        // patch has the same result.
        return baseText;
    }
    try {
        changes = parse(mergeText, id);
    } catch (const std::exception& e) {
        Modlayer::error("merge_error",
                        "JSON merge error (" + id + "): couldn't parse merge text! : " + e.what());
        return baseText;
    }
    const auto* record = changes.getRecord();
    const Dynamic* list = record ? record->find("merge") : nullptr;
    const std::string expected =
        "JSON merge error (" + id + "): merge file must contain a single top-level array named \"merge\"!";
    // A missing or wrongly typed list is reported and no entry is applied, but the base still goes
    // through print, so its layout can change even then.
    if (!list) {
        Modlayer::error("merge_error", expected);
    } else if (!list->isArray()) {
        Modlayer::error("merge_error", expected + " (Found an object, not an array)");
    } else {
        // Each entry works on the result of the one before, so a later entry can target what an
        // earlier one added, and wins where both write the same value.
        for (const Dynamic& entry : *list->getArray()) base = _mergeJson(base, entry, id);
    }
    return print(base);
}

// Walks to the entry's target and writes only at the last path element, so a walk that fails on
// the way returns the document unchanged.
Dynamic JSONParseFormat::_mergeJson(Dynamic base, const Dynamic& entry, const std::string& id) {
    const auto signature = _getTargetSignature(targetOf(entry));
    if (signature.empty()) {
        Modlayer::warning("merge_error", "JSON merge failed (" + id + "), sig was []");
        return base;
    }
    // Filled anew by each _descend step; after the last one it tells _inject which container to
    // write to and under which field or index.
    WalkRecord record;
    Dynamic current = base;
    std::string signatureSoFar;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const bool found = _descend(current, signature[i], signatureSoFar, record);
        // _descend has already given a warning for this case, so the second one below is skipped.
        if (record.stop) return base;
        const Dynamic next = found ? record.next : Dynamic();
        // The path is extended after the descent, so warnings inside _descend name the object
        // being searched, and the ones below include the element just tried.
        if (!signatureSoFar.empty()) signatureSoFar += ".";
        signatureSoFar += _targSigElementToString(signature[i]);
        // Covers a failed step and also a field that exists but holds null: neither can be a merge
        // target.
        if (next.isNull()) {
            Modlayer::warning("merge_error", "JSON merge failed (" + id + "), could not find object \"" +
                                                 signatureSoFar + "\")");
            return base;
        }
        if (i + 1 == signature.size()) {
            const auto* fields = entry.getRecord();
            _inject(record.parent, record.target, record.arrIndex,
                    fields ? fields->get("payload") : Dynamic(), signatureSoFar);
            return base;
        }
        current = next;
    }
    return base;
}

// Splits a target at dots, then each piece at its brackets: songs[0].notes[1][2] becomes songs
// with index 0 and notes with indices 1 and 2. Dots are split first, so a field name containing
// one can't be addressed.
std::vector<JSONParseFormat::SignatureElement>
JSONParseFormat::_getTargetSignature(const std::optional<std::string>& target) {
    std::vector<SignatureElement> signature;
    if (!target) return signature;
    for (const std::string& piece : Util::uSplit(*target, ".")) {
        if (piece.find('[') == std::string::npos) {
            signature.push_back({piece, {}});
            continue;
        }
        // For notes[1][2] the parts are notes, 1] and 2]; the first is the field name and the
        // others lose their closing bracket before they are read as numbers.
        const auto parts = Util::uSplit(piece, "[");
        SignatureElement element{parts.front(), {}};
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::string part = Util::uTrimFinalCharIf(parts[i], "]");
            const auto index = JsonHelp::parseInteger(part);
            // Refusing negative numbers here lets _descend cast an index to an unsigned size and
            // test the upper bound alone.
            if (!index || *index < 0) {
                Modlayer::warning("merge_error", "JSON merge error: found invalid array index (" + part +
                                                     ") in signature (" + *target + ")");
                break;
            }
            element.arrayIndeces.push_back(*index);
        }
        signature.push_back(std::move(element));
    }
    return signature;
}

// Rebuilds the path text for messages from the parsed element, so an index that was refused does
// not appear in it.
std::string JSONParseFormat::_targSigElementToString(const SignatureElement& element) {
    std::string text = element.value;
    for (const int32_t index : element.arrayIndeces)
        if (index >= 0) text += "[" + std::to_string(index) + "]";
    return text;
}

// Takes one path element: first the named field, then its indices from left to right. Returning
// false means there is nothing to write to; record.stop also tells the caller to give up without a
// further warning.
bool JSONParseFormat::_descend(const Dynamic& current, const SignatureElement& element,
                               const std::string& signatureSoFar, WalkRecord& record) {
    if (current.isNull()) return false;
    const auto* fields = current.getRecord();
    if (!fields || !fields->has(element.value)) {
        Modlayer::warning("merge_error", "JSON merge error : object (" + signatureSoFar + ") has no field (" +
                                             element.value + ")");
        return false;
    }
    Dynamic next = fields->get(element.value);
    // This is the answer for a plain field: the parent is the record that holds it, and -1 tells
    // _inject to write by name and not by index.
    record.next = next;
    record.parent = current;
    record.target = element.value;
    record.arrIndex = -1;
    if (next.isNull() || element.arrayIndeces.empty()) return true;
    if (!next.isArray()) return false;
    Dynamic arr = next;
    std::string text = signatureSoFar + "." + element.value;
    for (const int32_t index : element.arrayIndeces) {
        const auto& items = *arr.getArray();
        if (static_cast<std::size_t>(index) < items.size()) {
            // The parent moves from the record to the array itself, because an element is replaced
            // inside its array. For notes[1][2], the first pass records the notes array with index
            // 1, the second records its element 1 with index 2.
            record.parent = next;
            next = items[static_cast<std::size_t>(index)];
            record.next = next;
            record.arrIndex = index;
            if (next.isArray())
                arr = next;
            else
                Modlayer::warning("merge_error", "JSON merge error : invalid array access [" +
                                                     std::to_string(index) + "] on target \"" + text + "\"");
        } else {
            // Going on would merge the payload into the whole array (an array payload would replace
            // it): an index past the end leaves the document as it was.
            Modlayer::warning("merge_error", "JSON merge error : array index (" + std::to_string(index) +
                                                 ") out of bounds on target \"" + text + "\" with length " +
                                                 std::to_string(items.size()));
            record.stop = true;
            return false;
        }
        text += "[" + std::to_string(index) + "]";
    }
    return true;
}

// Writes the merge result back to the container found by the walk: by field name when arrIndex is
// -1, by position otherwise.
void JSONParseFormat::_inject(const Dynamic& parent, const std::optional<std::string>& field,
                              int32_t arrIndex, const Dynamic& payload, const std::string& signature) {
    if (arrIndex == -1) {
        auto* fields = parent.getRecord();
        if (!fields || !field) return;
        Dynamic value = payload;
        // An existing value is merged with the payload; the plain payload is stored only when the
        // field is absent.
        if (fields->has(*field)) value = _mergeObjects(fields->get(*field), payload, signature);
        fields->set(*field, value);
        return;
    }
    auto* items = parent.getArray();
    if (!items) return;
    if (arrIndex < 0 || static_cast<std::size_t>(arrIndex) >= items->size()) {
        Modlayer::warning("merge_error", "JSON merge failed, array index (" + std::to_string(arrIndex) +
                                             ") out of bounds for array of length (" +
                                             std::to_string(items->size()) + ") at " + signature);
        return;
    }
    // The result has to be assigned back: for arrays and primitives _mergeObjects returns the
    // payload itself and leaves the old value as it was.
    auto& slot = (*items)[static_cast<std::size_t>(arrIndex)];
    slot = _mergeObjects(slot, payload, signature);
}

// Merges by kind: an array replaces an array whole, a primitive replaces a primitive, and records
// are merged key by key. Base {"a":1,"b":{"c":2}} with payload {"a":5,"b":{"d":3}} gives
// {"a":5,"b":{"c":2,"d":3}}. The base record is changed in place.
Dynamic JSONParseFormat::_mergeObjects(Dynamic base, const Dynamic& payload, const std::string& signature) {
    if (base.isArray() && payload.isArray()) return payload;
    if (base.isArray() != payload.isArray()) {
        Modlayer::warning("merge_error", "JSON can't merge @ (" + signature + ") because base is (" +
                                             kindOf(base) + ") but payload is (" + kindOf(payload) + ")");
        return base;
    }
    const bool basePrimitive = isPrimitive(base), payloadPrimitive = isPrimitive(payload);
    // The two need not have the same type: a string may replace a number.
    if (basePrimitive && payloadPrimitive) return payload;
    // A primitive against a record or null keeps the base, without a warning. So a null in the
    // payload does not erase an existing number, whereas a null under a new key is added by the
    // loop below.
    if (basePrimitive != payloadPrimitive) return base;
    auto* baseFields = base.getRecord();
    const auto* payloadFields = payload.getRecord();
    if (!baseFields || !payloadFields) return base;
    for (const auto& [key, value] : payloadFields->entries()) {
        // Shared keys are merged recursively, with the key added to the path that warnings show;
        // new keys are stored as they come.
        if (baseFields->has(key))
            baseFields->set(key, _mergeObjects(baseFields->get(key), value, signature + "." + key));
        else
            baseFields->set(key, value);
    }
    return base;
}

// Null is not counted as a primitive, which is why _mergeObjects does not let it replace a value.
bool JSONParseFormat::isPrimitive(const Dynamic& value) {
    return value.isString() || value.isNumber() || value.isBool();
}

} // namespace modlayer::format
