#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vztest {

// Sets and removes environment variables for one scope and puts every one back as it was
// (set to its old value, or unset) when the scope ends. A test that left a variable behind
// changed what every later test of the process saw: the video driver a window opened on, the
// folder a save went to, so that a test passed or failed by the order it ran in.
//
//     ScopedEnvironment env;
//     env.set("XDG_DATA_HOME", dir.path().string());   // restored when env goes
//     env.unset("DISPLAY");
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() { restore(); }

    void set(const std::string& name, const std::string& value) {
        remember(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        remember(name);
        unsetenv(name.c_str());
    }
    // Puts back every variable in the reverse order of the first change to it; the guard can
    // then be used again.
    void restore() {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        _saved.clear();
    }

private:
    // Only the value before the first change counts: a second set of the same name must not
    // make its first new value the one restored.
    void remember(const std::string& name) {
        for (const auto& entry : _saved)
            if (entry.first == name) return;
        const char* now = std::getenv(name.c_str());
        _saved.emplace_back(name, now ? std::optional<std::string>(now) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

} // namespace vztest
