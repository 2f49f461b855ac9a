/*
 * Checks the tables that tie key names to codes, and the lookups in both directions. They hold 93
 * keys and ANY; NONE stands outside them as the result for a name that isn't found.
 */
#include "engine/input/VzKey.h"

#include <gtest/gtest.h>

#include <set>

namespace vudizi::input {
namespace {

TEST(VzKeyTest, TablesHoldAnyAndTheNinetyThreeKeysWithDistinctCodes) {
    EXPECT_EQ(VzKey::fromStringMap().size(), 94u);
    EXPECT_EQ(VzKey::toStringMap().size(), 94u);
    // A set drops duplicates, so reaching 94 again proves that no two names share a code.
    std::set<int32_t> codes;
    for (const auto& [name, code] : VzKey::entries()) codes.insert(code);
    EXPECT_EQ(codes.size(), 94u);
    EXPECT_FALSE(VzKey::fromStringMap().contains("NONE"));
}

TEST(VzKeyTest, FromStringIgnoresCaseAndFallsBackToNone) {
    EXPECT_EQ(VzKey::fromString("SPACE"), 32);
    EXPECT_EQ(VzKey::fromString("sPaCe"), 32);
    EXPECT_EQ(VzKey::fromString("escape"), 27);
    // NONE has no entry, so it gets -1 just as an unknown name would.
    EXPECT_EQ(VzKey::fromString("NONE"), -1);
    EXPECT_EQ(VzKey::fromString(""), -1);
    EXPECT_EQ(VzKey::fromString("any"), -2);
    EXPECT_EQ(VzKey::fromString("numpadmultiply"), 106);
}

TEST(VzKeyTest, ToStringNamesKnownCodesOnly) {
    EXPECT_EQ(VzKey::toString(13), "ENTER");
    EXPECT_EQ(VzKey::toString(-2), "ANY");
    EXPECT_EQ(VzKey::toString(301), "PRINTSCREEN");
    EXPECT_EQ(VzKey::toString(-1), std::nullopt);
    EXPECT_EQ(VzKey::toString(300), std::nullopt);
}

TEST(VzKeyTest, EveryNameRoundTrips) {
    for (const auto& [name, code] : VzKey::entries()) {
        EXPECT_EQ(VzKey::fromString(name), code) << name;
        // This direction works only while codes are distinct: of two names with one code, just one
        // could come back.
        EXPECT_EQ(VzKey::toString(code), name) << code;
    }
}

} // namespace
} // namespace vudizi::input
