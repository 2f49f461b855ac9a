#include "kit/Dynamic.h"
#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "platform/app/MessageBox.h"
#include "platform/display/Assets.h"
#include "source/AssetPack.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// Until the window layer runs the game, the entry checks that the conventions the saves and
// charts rely on hold in this build.
void checkConventions() {
    using vudizi::Error;
    if (vudizi::num::toText(0.1 + 0.2) != "0.3") throw Error("number text form is broken");
    const vudizi::Dynamic save = vudizi::json::parse(R"({"a":1,"b":2.5})", "self-check");
    if (!save["a"].isInt() || !save["b"].isFloat()) throw Error("JSON numbers lose their kind");
}

void reportFatal(const std::string& message) {
    if (!platform::showErrorBox("Error", message)) std::fprintf(stderr, "Error: %s\n", message.c_str());
}

} // namespace

int main(int argc, char** argv) {
    try {
        checkConventions();
        platform::Assets::setRoot(game::AssetPack::locate(argc > 0 ? argv[0] : ""));
        std::puts("Thrummet: V.S. Vexlin");
        return 0;
    } catch (const std::exception& e) {
        reportFatal(e.what());
    } catch (...) {
        reportFatal("unknown failure");
    }
    return -1;
}
