/*
 * Creates a uniquely named folder on construction and deletes it on destruction.
 */
#include "tests/common/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vztest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vztest-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern, which is therefore a mutable string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing out of the destructor.
    std::filesystem::remove_all(_path, ec);
}

} // namespace vztest
