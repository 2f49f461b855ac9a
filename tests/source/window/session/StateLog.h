#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sessiontest {

// One line of the program's state report: "ms=... frame=... pos=... music=... state=... key=value".
struct StateLine {
    double ms = 0;
    int64_t frame = 0;
    double pos = 0;
    double music = -1;
    std::map<std::string, std::string> fields;
    std::string raw;

    [[nodiscard]] const std::string& state() const { return get("state"); }
    [[nodiscard]] const std::string& sub() const { return get("sub"); }
    [[nodiscard]] const std::string& get(const std::string& key) const;
    [[nodiscard]] int64_t integer(const std::string& key) const;
    [[nodiscard]] double number(const std::string& key) const;
    [[nodiscard]] bool flag(const std::string& key) const { return integer(key) != 0; }

    [[nodiscard]] static std::optional<StateLine> parse(const std::string& text);
};

// Follows the report file as the program appends to it.
class StateLog {
public:
    explicit StateLog(std::filesystem::path file);

    // Reads what was appended since the last call; returns the new lines.
    std::vector<StateLine> poll();
    [[nodiscard]] const std::optional<StateLine>& latest() const noexcept { return _latest; }
    [[nodiscard]] bool sawExit() const noexcept { return _exit; }
    [[nodiscard]] const std::filesystem::path& file() const noexcept { return _file; }
    // How many times the program switched to the screen, over every line read so far.
    [[nodiscard]] int entered(const std::string& state) const {
        const auto it = _entered.find(state);
        return it == _entered.end() ? 0 : it->second;
    }

private:
    std::filesystem::path _file;
    std::ifstream _in;
    std::string _partial;
    std::optional<StateLine> _latest;
    bool _exit = false;
    std::map<std::string, int> _entered;
};

} // namespace sessiontest
