/*
 * Reads the command line into one options object, then runs the pack generator once and reports
 * the time taken. Options come as flag and value pairs, apart from one bare switch. The exit code
 * is 2 for a bad command line, 1 when the generator throws and 0 on success.
 */
#include "tools/packgen/PackGenerator.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

// thrummet_packgen --sources DIR --output DIR --label-font FILE [--bold-font FILE] [--font NAME=FILE]...
//                  [--threads N] [--debug-labels]
int main(int argc, char** argv) {
    packgen::PackGenerator::Options options;
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--debug-labels") {
            options.debugLabels = true;
            // This switch takes no value, so stepping back makes the loop's i += 2 advance by one:
            // from i = 3 the next flag is read at 4. It has to be handled before the check for a
            // value, or it could not come last.
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "packgen: %s wants a value\n", flag.c_str());
            return 2;
        }
        const std::string value = argv[i + 1];
        if (flag == "--sources") {
            options.sources = value;
        } else if (flag == "--output") {
            options.output = value;
        } else if (flag == "--label-font") {
            options.labelFont = value;
        } else if (flag == "--bold-font") {
            options.boldFont = value;
        } else if (flag == "--font") {
            // Splits at the first '=', so the file path may itself contain one.
            const std::size_t eq = value.find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "packgen: --font wants NAME=FILE, got %s\n", value.c_str());
                return 2;
            }
            options.fonts[value.substr(0, eq)] = value.substr(eq + 1);
        } else if (flag == "--threads") {
            options.threads = static_cast<unsigned>(std::stoul(value));
        } else {
            std::fprintf(stderr, "packgen: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    // Only these three are required; the other options may be left out.
    if (options.sources.empty() || options.output.empty() || options.labelFont.empty()) {
        std::fprintf(stderr, "usage: %s --sources DIR --output DIR --label-font FILE [--font NAME=FILE]...\n",
                     argc > 0 ? argv[0] : "thrummet_packgen");
        return 2;
    }
    // A steady clock keeps the elapsed time right if the system time changes during the run.
    const auto start = std::chrono::steady_clock::now();
    try {
        packgen::PackGenerator(options).run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "packgen: %s\n", e.what());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("packgen: wrote the asset pack to %s in %.1f s\n", options.output.c_str(), seconds);
    return 0;
}
