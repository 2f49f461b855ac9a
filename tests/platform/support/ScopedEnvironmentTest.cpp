/*
 * Checks that ScopedEnvironment gives each variable back its state from before the first change,
 * both on an explicit restore() and at the end of its scope.
 */
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset name and an empty string for one set to nothing; the optional
    // keeps the two apart.
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ScopedEnvironmentTest, PutsBackWhatWasSetAndWhatWasNot) {
    setenv("VZ_GUARD_SET", "before", 1);
    unsetenv("VZ_GUARD_UNSET");
    {
        vztest::ScopedEnvironment environment;
        environment.set("VZ_GUARD_SET", "first");
        environment.set("VZ_GUARD_SET", "second"); // the value before the first change comes back
        environment.set("VZ_GUARD_UNSET", "now set");
        EXPECT_EQ(variable("VZ_GUARD_SET"), "second");
        EXPECT_EQ(variable("VZ_GUARD_UNSET"), "now set");

        environment.restore();
        EXPECT_EQ(variable("VZ_GUARD_SET"), "before");
        EXPECT_EQ(variable("VZ_GUARD_UNSET"), std::nullopt) << "unset again, not set to nothing";

        environment.unset("VZ_GUARD_SET"); // usable again after a restore
        EXPECT_EQ(variable("VZ_GUARD_SET"), std::nullopt);
    }
    EXPECT_EQ(variable("VZ_GUARD_SET"), "before") << "the end of the scope restores too";
    // Set before the guard existed, so the guard leaves it in place.
    unsetenv("VZ_GUARD_SET");
}

} // namespace
