/*
 * Feeds tables of version texts to SemanticVersion::fromString and checks the parsed parts, the
 * exact refusal messages, the compatibility score and the ordering. The score and ordering tests
 * build both sides from text, so they rely on the parsing tests holding. A wildcard part is stored
 * as -1. Each table failure prints the texts involved, which identifies the row.
 */
#include "modloader/util/SemanticVersion.h"

#include "kit/Error.h"

#include <gtest/gtest.h>

namespace {

using modlayer::util::SemanticVersion;

// effective is what toString() gives for the parsed value. It can differ from text, since build
// data is dropped and wildcards print as -1.
struct Parsed {
    std::string text;
    int major, minor, patch;
    std::vector<std::string> pre;
    std::string effective;
};

TEST(SemanticVersion, ParsesNumbersWildcardsAndPreReleases) {
    // A wildcard swallows everything to its right: 1.*.7 becomes 1.-1.-1, and *.*.*-beta loses its
    // pre-release. Pre-release identifiers are split at dots and kept as text, so alpha.1 gives
    // "alpha" and "1".
    const std::vector<Parsed> cases = {
        {"1.2.3", 1, 2, 3, {}, "1.2.3"},
        {"1.0.0-alpha.1+build.5", 1, 0, 0, {"alpha", "1"}, "1.0.0-alpha.1"},
        {"*.5.5", -1, -1, -1, {}, "-1.-1.-1"},
        {"1.*.7", 1, -1, -1, {}, "1.-1.-1"},
        {"1.2.*", 1, 2, -1, {}, "1.2.-1"},
        {"*.*.*-beta", -1, -1, -1, {}, "-1.-1.-1"},
        {"1.0.0-rc", 1, 0, 0, {"rc"}, "1.0.0-rc"},
        {"0.9.1-rc", 0, 9, 1, {"rc"}, "0.9.1-rc"},
        {"1.0.0-alpha-2", 1, 0, 0, {"alpha"}, "1.0.0-alpha"},
        {"1*.2.3", 1, 2, 3, {}, "1.2.3"},
    };
    for (const auto& c : cases) {
        const auto v = SemanticVersion::fromString(c.text);
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
        EXPECT_EQ(v.patch, c.patch) << c.text;
        EXPECT_EQ(v.preRelease, c.pre) << c.text;
        EXPECT_EQ(v.toString(), c.effective) << c.text;
        EXPECT_EQ(v.original, c.text);
    }
}

TEST(SemanticVersion, RefusesWithTheReason) {
    // Messages about the three numbers quote the whole input, while those raised for a pre-release
    // quote only the numbers, as "1.0.0" for 1.0.0-alpha.0. 99999999999 is all digits but too
    // large for a 32-bit int, so it counts as unparsable. Pre-releases are accepted up to 1.0.0
    // and refused from the next minor version on.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "SemanticVersion: string is empty!"},
        {"1.2", "SemanticVersion: needs major, minor, and patch versions! :\"1.2\""},
        {"01.2.3", "SemanticVersion: no leading zeroes allowed! :\"01.2.3\""},
        {"1.x.3", "SemanticVersion: couldn't parse minor version! :\"1.x.3\""},
        {"1.2.3.x", "SemanticVersion: couldn't parse  version! :\"1.2.3.x\""},
        {"**.2.3", "SemanticVersion: couldn't parse major version! :\"**.2.3\""},
        {"1..3", "SemanticVersion: couldn't parse minor version! :\"1..3\""},
        {"99999999999.0.0", "SemanticVersion: couldn't parse major version! :\"99999999999.0.0\""},
        {"2.0.0-rc", "SemanticVersion: pre-release version not allowed post 1.0.0! :\"2.0.0\""},
        {"1.1.0-rc", "SemanticVersion: pre-release version not allowed post 1.0.0! :\"1.1.0\""},
        {"1.0.0-alpha.0", "SemanticVersion: no leading zeroes allowed! :\"1.0.0\""},
        {"1.0.0-alpha.01", "SemanticVersion: no leading zeroes allowed! :\"1.0.0\""},
    };
    for (const auto& [text, message] : cases) {
        try {
            (void)SemanticVersion::fromString(text);
            // Without this line a text that parses by mistake would pass unnoticed. The failure is
            // not fatal, so the remaining rows still run.
            ADD_FAILURE() << text << " parsed";
        } catch (const vudizi::Error& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

TEST(SemanticVersion, ChecksCompatibilityWithTheRequirementAsReceiver) {
    // The score rises with each level met: 0 for another major version, 1 when the minor is too
    // low, 2 when only the patch is too low, 3 when all fit. The patch is compared even if the
    // minor is higher: 1.2.5 against 1.3.0 gives 2, because 0 is below 5. Swapping the two sides
    // would change the answer.
    const std::vector<std::tuple<std::string, std::string, int>> cases = {
        {"1.2.0", "1.2.0", 3}, {"1.2.0", "1.3.0", 3}, {"1.2.0", "1.1.9", 1}, {"1.2.5", "1.3.0", 2},
        {"1.2.0", "2.0.0", 0}, {"*.*.*", "7.1.2", 3}, {"1.0.5", "1.1.0", 2}, {"1.*.*", "1.0.0", 3},
    };
    for (const auto& [requirement, candidate, expected] : cases)
        EXPECT_EQ(SemanticVersion::fromString(requirement)
                      .checkCompatibility(SemanticVersion::fromString(candidate)),
                  expected)
            << requirement << " vs " << candidate;
}

TEST(SemanticVersion, ComparesWithMinusOneWhenThisIsNewer) {
    // Numeric identifiers compare as numbers: alpha.2 is older than alpha.10, although "10" sorts
    // before "2" as text. A wildcard equals whatever it meets, so 1.*.* against 1.5.0 gives 0.
    const std::vector<std::tuple<std::string, std::string, int>> cases = {
        {"1.0.0", "1.0.0-rc", -1},
        {"1.0.0-alpha.2", "1.0.0-alpha.10", 1},
        {"1.0.0-beta", "1.0.0-alpha", -1},
        {"1.*.*", "1.5.0", 0},
        {"2.0.0", "1.9.9", -1},
        {"1.0.0", "1.0.0", 0},
        {"1.0.0-alpha", "1.0.0-alpha.1", -1},
    };
    for (const auto& [a, b, expected] : cases) {
        const auto va = SemanticVersion::fromString(a), vb = SemanticVersion::fromString(b);
        EXPECT_EQ(va.compare(vb), expected) << a << " vs " << b;
        // Ties both helpers to the sign convention of compare(), so turning the sign round in one
        // place only would fail here.
        EXPECT_EQ(va.isNewerThan(vb), expected == -1);
        EXPECT_EQ(va.isEqualTo(vb), expected == 0);
    }
}

} // namespace
