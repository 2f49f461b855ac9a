#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vudizi {

// A PCRE2 pattern compiled once. Matching runs under a match and depth limit, so that no text
// can make a pattern backtrack for ages; a text that hits a limit counts as not matching.
class RegexPattern {
public:
    using Groups = std::vector<std::optional<std::string>>;

    static constexpr uint32_t MATCH_LIMIT = 100000;
    static constexpr uint32_t DEPTH_LIMIT = 1000;

    // Throws std::logic_error when the pattern does not compile (patterns are the program's own).
    RegexPattern(std::string_view pattern, bool caseless);
    ~RegexPattern();
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;

    // The groups of the first match (index 0 is the whole match; unset groups are empty), or
    // nothing when the text does not match.
    [[nodiscard]] std::optional<Groups> match(std::string_view subject) const;
    [[nodiscard]] bool matches(std::string_view subject) const { return match(subject).has_value(); }

private:
    void* _code = nullptr;
    void* _context = nullptr;
};

} // namespace vudizi
