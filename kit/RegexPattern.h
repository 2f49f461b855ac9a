#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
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

    struct Span {
        std::size_t begin;
        std::size_t end;
    };

    // Thrown by find when the text makes the pattern hit its match or depth limit.
    class LimitError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Throws std::logic_error when the pattern does not compile (patterns are the program's own).
    RegexPattern(std::string_view pattern, bool caseless, bool multiline = false);
    ~RegexPattern();
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;

    // The groups of the first match (index 0 is the whole match; unset groups are empty), or
    // nothing when the text does not match.
    [[nodiscard]] std::optional<Groups> match(std::string_view subject) const;
    [[nodiscard]] bool matches(std::string_view subject) const { return match(subject).has_value(); }
    // The byte span of the first match at or after `start`, or nothing. Unlike match, a limit hit is
    // not a quiet non-match here: it throws LimitError, so that a caller can report it.
    [[nodiscard]] std::optional<Span> find(std::string_view subject, std::size_t start) const;

private:
    void* _code = nullptr;
    void* _context = nullptr;
};

} // namespace vudizi
