/*
 * Feeds one fuzz input to the UI helpers first as a bare attribute string, then as an XML document
 * whose top-level elements are read attribute by attribute. Results are discarded, so a run fails
 * only on a crash, a sanitizer report or an escaping exception.
 */
#include "engine/addons/ui/U.h"
#include "kit/Error.h"
#include "kit/Xml.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Layout files are written by modders: every attribute of a layout element goes through the UI
// kit's readers and value tests, and a layout may be printed back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using vudizi::addons::ui::U;
    // The explicit length keeps zero bytes inside the string.
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)U::pointify(text);
    (void)U::perc_to_float(text);
    (void)U::isStrNum(text);
    (void)U::isStrInt(text);
    (void)U::isStrFloat(text);
    (void)U::get_gfx(text);
    (void)U::gfx(text, "ui");
    (void)U::getVzKeyTextFromShortText(text);
    (void)U::compareStringVars(text, "1", "float", "<=");
    (void)U::FU_(text);
    (void)U::splitBitString(text);
    (void)U::bitStringDimensions(text);
    (void)U::parseHex(text, false, true);
    // When intStr_to_arr throws, hex2dec is skipped for that input.
    try {
        (void)U::intStr_to_arr(text);
        (void)U::hex2dec(text);
    } catch (const vudizi::Error&) {
    }
    try {
        // Nodes and attributes are handles into this document, so it must outlive the loops.
        const auto document = vudizi::xml::parse(text, "fuzz layout");
        for (const pugi::xml_node& node : document->children()) {
            (void)U::formatXml(node);
            for (const pugi::xml_attribute& attribute : node.attributes()) {
                const char* name = attribute.name();
                (void)U::xml_i(node, name);
                (void)U::xml_f(node, name);
                (void)U::xml_pt(node, name);
                (void)U::xml_iArray(node, name);
                (void)U::xml_blend(node, name);
                (void)U::xml_gfx(node, name);
                (void)U::xml_color(node, name);
            }
            (void)U::copyXml(node);
        }
    } catch (const vudizi::Error&) {
    }
    // Malformed input also returns 0, so libFuzzer may still keep it in the corpus.
    return 0;
}
