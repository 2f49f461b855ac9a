/*
 * Turns version text into three numbers and a pre-release list, and ranks such versions against
 * each other. Parsing works from the outside in: build metadata is cut off, the pre-release text
 * is split away, the numbers are checked and converted, and only then are wildcards spread and the
 * pre-release rules applied. Both comparisons treat -1 as a wildcard and so rely on that
 * spreading.
 */
#include "modloader/util/SemanticVersion.h"

#include "kit/Error.h"
#include "modloader/format/JsonHelp.h"
#include "modloader/util/Util.h"

#include <array>

namespace modlayer::util {

namespace {

using format::JsonHelp;

std::string quotedVersion(const std::string& s) { return "\"" + s + "\""; }

[[noreturn]] void fail(const std::string& reason, const std::string& s) {
    throw vudizi::Error("SemanticVersion: " + reason + " :" + quotedVersion(s));
}

} // namespace

SemanticVersion SemanticVersion::fromString(const std::string& text) {
    SemanticVersion version;
    version.original = text;
    if (text.empty()) throw vudizi::Error("SemanticVersion: string is empty!");
    std::string s = text;
    std::string pre;
    // The cut at '+' comes before the search for '-', so a dash in the build metadata starts no
    // pre-release: "1.0.0+a-b" is read as "1.0.0".
    if (const auto plus = s.find('+'); plus != std::string::npos) s = s.substr(0, plus);
    if (s.find('-') != std::string::npos) {
        const auto pieces = Util::uSplit(s, "-");
        s = pieces[0];
        pre = pieces.size() > 1 ? pieces[1] : "";
    }
    const auto parts = Util::uSplit(s, ".");
    if (parts.size() < 3) fail("needs major, minor, and patch versions!", s);
    static const std::array<std::string, 3> names = {"major", "minor", "patch"};
    // Parts after the third are checked as well, though their values are not kept; names has three
    // entries, hence the empty string for later ones. "01" fails on its leading zero, a plain "0"
    // passes.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.size() >= 2 && part[0] == '0') fail("no leading zeroes allowed!", s);
        for (const char c : part)
            if (c != '*' && (c < '0' || c > '9'))
                fail("couldn't parse " + (i < 3 ? names[i] : std::string()) + " version!", s);
    }
    std::array<int, 3> numbers{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (parts[i] == "*") {
            numbers[i] = -1;
            continue;
        }
        const auto value = JsonHelp::parseInteger(parts[i]);
        if (!value) fail("couldn't parse " + names[i] + " version!", s);
        numbers[i] = *value;
    }
    // A wildcard makes the numbers to its right wildcards too, so "1.*.3" is stored as 1, -1, -1.
    // The order of these two lines carries a major wildcard through to the patch.
    if (numbers[0] == -1) numbers[1] = -1;
    if (numbers[1] == -1) numbers[2] = -1;
    version.major = numbers[0];
    version.minor = numbers[1];
    version.patch = numbers[2];
    // With a wildcard the pre-release text is dropped before its checks, so it can't cause a
    // failure.
    if (numbers[0] == -1 || numbers[1] == -1 || numbers[2] == -1) pre.clear();
    if (!pre.empty()) {
        // A pre-release is accepted up to and including 1.0.0: "0.9.0-beta" and "1.0.0-beta" pass,
        // "1.0.1-beta" throws.
        if (version.major > 1 || (version.major == 1 && (version.minor != 0 || version.patch != 0)))
            fail("pre-release version not allowed post 1.0.0!", s);
        for (const std::string& id : Util::uSplit(pre, ".")) {
            if (JsonHelp::parseInteger(id) && !id.empty() && id[0] == '0')
                fail("no leading zeroes allowed!", s);
            version.preRelease.push_back(id);
        }
    }
    // The text is rebuilt from the parsed values, so "1.0.0-beta+x7" has the effective form
    // "1.0.0-beta" while original keeps the input.
    version.effective = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                        std::to_string(version.patch);
    if (!version.preRelease.empty()) version.effective += "-" + Util::uJoin(version.preRelease, ".");
    return version;
}

// Pre-release lists play no part here. With 1.2.3 as the requirement, 2.0.0 gives 0, 1.1.9 gives
// 1, 1.2.1 gives 2 and 1.2.5 gives 3.
int SemanticVersion::checkCompatibility(const SemanticVersion& other) const {
    auto differs = [](int a, int b) { return a != -1 && b != -1 && a != b; };
    auto below = [](int candidate, int required) {
        return candidate != -1 && required != -1 && candidate < required;
    };
    if (differs(major, other.major)) return 0;
    if (below(other.minor, minor)) return 1;
    if (below(other.patch, patch)) return 2;
    return 3;
}

int SemanticVersion::compare(const SemanticVersion& other) const {
    const std::array<std::pair<int, int>, 3> numbers = {
        {{major, other.major}, {minor, other.minor}, {patch, other.patch}}};
    for (const auto& [mine, theirs] : numbers) {
        // The first number that differs decides, and a wildcard reached before that ends the
        // comparison as equal: 1.* against 1.5.0 gives 0, but 1.* against 2.0.0 gives 1 from the
        // major numbers.
        if (mine == -1 || theirs == -1) return 0;
        if (theirs < mine) return -1;
        if (theirs > mine) return 1;
    }
    const std::size_t length = std::max(preRelease.size(), other.preRelease.size());
    for (std::size_t i = 0; i < length; ++i) {
        // The shorter list is padded with empty strings, and the side that has run out counts as
        // newer. So 1.0.0 compared with 1.0.0-beta gives -1.
        const std::string mine = i < preRelease.size() ? preRelease[i] : "";
        const std::string theirs = i < other.preRelease.size() ? other.preRelease[i] : "";
        if (mine.empty() && !theirs.empty()) return -1;
        if (!mine.empty() && theirs.empty()) return 1;
        const auto a = JsonHelp::parseInteger(mine), b = JsonHelp::parseInteger(theirs);
        // Two numeric identifiers compare by value, which puts 10 above 9; as text "10" would come
        // first. Any other pair compares by bytes.
        if (a && b) {
            if (*b < *a) return -1;
            if (*a < *b) return 1;
            continue;
        }
        if (theirs < mine) return -1;
        if (mine < theirs) return 1;
    }
    return 0;
}

} // namespace modlayer::util
