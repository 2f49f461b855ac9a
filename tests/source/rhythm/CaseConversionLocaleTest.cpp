#include "engine/core/VzColor.h"
#include "modloader/util/Util.h"
#include "source/menus/FreeplayState.h"
#include "source/rhythm/Controls.h"
#include "tests/common/TempDir.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Switches the process's C locale to Turkish for one test and puts the old one back. Under it
// the C library's toupper leaves 'i' alone (its capital is the dotted İ, which no single byte
// holds) and tolower leaves 'I' alone, so any name converted through them stops matching. The
// locale is built into a folder of the test's own when the machine has none installed.
class TurkishLocale {
public:
    TurkishLocale() {
        _previous = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, NAME)) return;
        const std::string out = (_folder.path() / NAME).string();
        const std::string build = "localedef -i tr_TR -f UTF-8 '" + out + "' >/dev/null 2>&1";
        if (std::system(build.c_str()) != 0) return;
        _environment.set("LOCPATH", _folder.path().string());
        std::setlocale(LC_ALL, NAME);
    }
    ~TurkishLocale() { std::setlocale(LC_ALL, _previous.c_str()); }
    TurkishLocale(const TurkishLocale&) = delete;
    TurkishLocale& operator=(const TurkishLocale&) = delete;

    // Whether the locale took, seen through the very conversion it changes.
    [[nodiscard]] static bool active() { return std::toupper('i') == 'i'; }

private:
    static constexpr const char* NAME = "tr_TR.UTF-8";
    std::string _previous;
    vztest::TempDir _folder;
    vztest::ScopedEnvironment _environment;
};

TEST(CaseConversionLocaleTest, NamesConvertUnderATurkishLocaleAsUnderC) {
    struct Expected {
        std::optional<int32_t> key;
        std::optional<vudizi::util::VzColor> color;
        std::string extension;
        std::string folder;
    };
    const auto convert = [] {
        return Expected{game::Controls::resolveKey("i"), vudizi::util::VzColor::fromString("white"),
                        modlayer::util::Util::uExtension("mods/introMod/data/intro.INI", true),
                        game::FreeplayState::songFolder("Gearwheel Carousel II")};
    };
    const Expected underC = convert();
    ASSERT_TRUE(underC.key.has_value());
    ASSERT_TRUE(underC.color.has_value());
    EXPECT_EQ(underC.extension, "ini");
    EXPECT_EQ(underC.folder, "gearwheel-carousel-ii");

    TurkishLocale turkish;
    if (!TurkishLocale::active()) GTEST_SKIP() << "no Turkish locale here, nor localedef to build one";
    const Expected underTurkish = convert();
    EXPECT_EQ(underTurkish.key, underC.key) << "key name \"i\"";
    EXPECT_EQ(underTurkish.color, underC.color) << "colour name \"white\"";
    EXPECT_EQ(underTurkish.extension, underC.extension);
    EXPECT_EQ(underTurkish.folder, underC.folder);
}

} // namespace
