/*
 * Wraps a PCRE2 pattern that is compiled once in the constructor and freed in the destructor.
 * match returns the text of the groups, find only the position of the next hit from a given
 * offset. Both allocate their match data per call and run under the limits set in the shared match
 * context. They differ on failure: match answers any error with no value, while find throws when a
 * limit or memory runs out.
 */
#include "kit/RegexPattern.h"

// Must come before pcre2.h, where it maps the generic names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <new>
#include <stdexcept>

namespace vudizi {

namespace {

pcre2_code* code(void* p) { return static_cast<pcre2_code*>(p); }
pcre2_match_context* context(void* p) { return static_cast<pcre2_match_context*>(p); }

} // namespace

RegexPattern::RegexPattern(std::string_view pattern, bool caseless, bool multiline) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    const uint32_t options =
        PCRE2_UTF | (caseless ? PCRE2_CASELESS : 0u) | (multiline ? PCRE2_MULTILINE : 0u);
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                         options, &error, &offset, nullptr);
    if (!compiled) throw std::logic_error("pattern does not compile: " + std::string(pattern));
    _code = compiled;
    pcre2_match_context* ctx = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(ctx, MATCH_LIMIT);
    pcre2_set_depth_limit(ctx, DEPTH_LIMIT);
    _context = ctx;
}

RegexPattern::~RegexPattern() {
    pcre2_match_context_free(context(_context));
    pcre2_code_free(code(_code));
}

std::optional<RegexPattern::Groups> RegexPattern::match(std::string_view subject) const {
    const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(code(_code), nullptr), &pcre2_match_data_free);
    if (!data) return std::nullopt;
    // Invalid UTF-8 is an ordinary non-match, not an error to the caller.
    const int rc = pcre2_match(code(_code), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                               0, data.get(), context(_context));
    if (rc <= 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    const uint32_t pairs = pcre2_get_ovector_count(data.get());
    Groups groups(pairs);
    // rc is the highest group that took part plus one, and later groups keep their default. For
    // (a)|(b) there are 3 pairs: on "a" rc is 2 and group 2 is not visited; on "b" rc is 3 and
    // group 1 is unset, so it is skipped.
    for (uint32_t i = 0; i < pairs && i < static_cast<uint32_t>(rc); ++i) {
        const PCRE2_SIZE start = ovector[2 * i], end = ovector[2 * i + 1];
        if (start == PCRE2_UNSET) continue;
        groups[i] = std::string(subject.substr(start, end - start));
    }
    return groups;
}

// The whole subject is passed with an offset, not a cut string, so lookbehind and ^ still see the
// text before start, and the Span counts from the subject's beginning. start may equal the size,
// where an empty match is still possible.
std::optional<RegexPattern::Span> RegexPattern::find(std::string_view subject, std::size_t start) const {
    if (start > subject.size()) return std::nullopt;
    const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(code(_code), nullptr), &pcre2_match_data_free);
    if (!data) throw std::bad_alloc();
    const int rc = pcre2_match(code(_code), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                               start, 0, data.get(), context(_context));
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
        throw LimitError("the text makes the pattern exceed its match limit");
    if (rc <= 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    return Span{ovector[0], ovector[1]};
}

} // namespace vudizi
