/*
 * Supplies find, match, gmatch and gsub for a script's string table, with a backtracking matcher
 * that charges its work to an installed meter. The entry functions read their Lua arguments, fill
 * a PatternMatch and call matchPattern at one start position after another. matchPattern and
 * matchItems call each other through the capture and repetition helpers, which undo their change
 * to the captures when the rest of the pattern fails. A successful match returns the end of the
 * matched text, from which the entry functions push results or build the replaced string. Errors
 * leave through luaL_error, wherever the matcher stands.
 */
#include "source/modchart/ScriptPatterns.h"

#include "kit/AsciiCase.h"
#include <cctype>
#include <cstddef>
#include <cstring>
#include <utility>

// The matcher keeps no C++ object with a destructor on its frames: a Lua error (a malformed
// pattern, the meter's stop, a replacement function's own error) may unwind through any of them.
namespace game {

namespace {

constexpr char PATTERN_ESCAPE = '%';
// A pattern with none of these characters can be searched for as plain text, which lets find skip
// the matcher.
constexpr const char* PATTERN_SPECIALS = "^$*+?.([%-";
constexpr int MAX_PATTERN_CAPTURES = 32;
// Both markers are negative, so a length of zero or more always means a closed capture, an empty
// one included.
constexpr std::ptrdiff_t CAPTURE_UNFINISHED = -1;
constexpr std::ptrdiff_t CAPTURE_POSITION = -2;

// These two are shared by the whole program and not kept per Lua state: the latest install decides
// for every state that uses these functions. A null meter means that no work is charged.
ScriptPatterns::Meter installedPatternMeter = nullptr;
ScriptPatterns::StopMessage installedPatternStopMessage = nullptr;

// The state of one match. The pointers lead into strings owned by Lua, which must stay on the
// stack or in upvalues while the match runs. Only the captures below level hold meaningful values;
// the array is not initialised, so an index must be checked against level before it is read.
struct PatternMatch {
    const char* subject = nullptr;
    const char* subjectEnd = nullptr;
    const char* patternEnd = nullptr;
    lua_State* l = nullptr;
    int level = 0;
    int depth = 0;
    int64_t steps = 0;
    struct {
        const char* init;
        std::ptrdiff_t length;
    } capture[MAX_PATTERN_CAPTURES];
};

// The message goes through "%s" so that a percent sign in it is not read as a format. When the
// meter refuses, luaL_error does not return and the whole match is abandoned.
void meterPatternSteps(lua_State* l, int64_t steps) {
    if (installedPatternMeter && !installedPatternMeter(steps))
        luaL_error(l, "%s", installedPatternStopMessage ? installedPatternStopMessage() : "script stopped");
}

// Collects steps and charges them in batches, so the meter is not called for every character. The
// counter is cleared before the charge.
void patternStep(PatternMatch& ms) {
    if (++ms.steps < ScriptPatterns::STEPS_PER_CHARGE) return;
    const int64_t steps = ms.steps;
    ms.steps = 0;
    meterPatternSteps(ms.l, steps);
}

// Lua's relative string positions: negative counts from the end.
std::ptrdiff_t patternPosition(std::ptrdiff_t position, std::size_t length) {
    // For a length of 5, -1 becomes 5, the last character, while -9 becomes -3 and is then raised
    // to 0.
    if (position < 0) position += static_cast<std::ptrdiff_t>(length) + 1;
    return position >= 0 ? position : 0;
}

// Returns the place just after one single-character item: a plain character, an escape pair or a
// whole set. It also proves that the item is complete, which the matching functions below rely on,
// as they read the pattern without bounds checks. In "[^]]x" the '^' is skipped, the first ']' is
// a member, the second closes the set, and the result points at 'x'.
const char* patternClassEnd(PatternMatch& ms, const char* p) {
    if (p >= ms.patternEnd) luaL_error(ms.l, "malformed pattern (ends with '%%')");
    const char c = *p++;
    if (c == PATTERN_ESCAPE) {
        if (p >= ms.patternEnd) luaL_error(ms.l, "malformed pattern (ends with '%%')");
        return p + 1;
    }
    if (c == '[') {
        if (p < ms.patternEnd && *p == '^') ++p;
        // The first character of a set is itself even when it is ']'.
        do {
            // The loop condition lets the end of the pattern through on purpose, so that an
            // unclosed set reaches this error instead of reading past the end.
            if (p >= ms.patternEnd) luaL_error(ms.l, "malformed pattern (missing ']')");
            const char member = *p++;
            if (member == PATTERN_ESCAPE) {
                if (p >= ms.patternEnd) luaL_error(ms.l, "malformed pattern (missing ']')");
                ++p;
            }
        } while (p >= ms.patternEnd || *p != ']');
        return p + 1;
    }
    return p;
}

// c must be a character value from 0 to 255, as the ctype functions need; callers cast through
// unsigned char. An upper-case class letter inverts the result, so "%D" matches any non-digit.
bool patternClassMatches(int c, int cls) {
    bool result = false;
    switch (vudizi::asciiLower(static_cast<char>(cls))) {
    case 'a': result = std::isalpha(c) != 0; break;
    case 'c': result = std::iscntrl(c) != 0; break;
    case 'd': result = std::isdigit(c) != 0; break;
    case 'l': result = std::islower(c) != 0; break;
    case 'p': result = std::ispunct(c) != 0; break;
    case 's': result = std::isspace(c) != 0; break;
    case 'u': result = std::isupper(c) != 0; break;
    case 'w': result = std::isalnum(c) != 0; break;
    case 'x': result = std::isxdigit(c) != 0; break;
    case 'z': result = c == 0; break;
    // Not a class letter, so the escaped character stands for itself. It returns at once to bypass
    // the inversion below: "%Q" matches 'Q' and not everything else.
    default: return cls == c;
    }
    return std::isupper(cls) ? !result : result;
}

// p points at the '[' of a set whose ']' is at last.
bool patternSetMatches(int c, const char* p, const char* last) {
    // The answer to give when a member matches; '^' turns it round. For "[^0-9]" and '5' the range
    // matches and the result is false; for 'x' nothing matches and the result is true.
    bool found = true;
    if (*(p + 1) == '^') {
        found = false;
        ++p;
    }
    while (++p < last) {
        if (*p == PATTERN_ESCAPE) {
            ++p;
            if (patternClassMatches(c, static_cast<unsigned char>(*p))) return found;
        } else if (*(p + 1) == '-' && p + 2 < last) {
            if (static_cast<unsigned char>(*p) <= c && c <= static_cast<unsigned char>(*(p + 2)))
                return found;
            p += 2;
        } else if (static_cast<unsigned char>(*p) == c) {
            return found;
        }
    }
    return !found;
}

// Tests one subject character against the item from p up to ep, the end that patternClassEnd
// returned. Callers first make sure that there is a character left to test.
bool patternSingleMatches(int c, const char* p, const char* ep) {
    switch (*p) {
    case '.': return true;
    case PATTERN_ESCAPE: return patternClassMatches(c, static_cast<unsigned char>(*(p + 1)));
    case '[': return patternSetMatches(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
    }
}

const char* matchPattern(PatternMatch& ms, const char* s, const char* p);
const char* matchItems(PatternMatch& ms, const char* s, const char* p);

// p points at the two delimiters. For "%b()" on "(a(b)c)d" the count goes 1, 2, 1, 0 and the
// result is offset 7, just past the outer bracket. The closing character is tested first, so with
// two equal delimiters the next occurrence ends the match.
const char* matchBalance(PatternMatch& ms, const char* s, const char* p) {
    if (p + 1 >= ms.patternEnd) luaL_error(ms.l, "missing arguments to '%%b'");
    if (s >= ms.subjectEnd || *s != *p) return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int count = 1;
    while (++s < ms.subjectEnd) {
        patternStep(ms);
        if (*s == close) {
            if (--count == 0) return s + 1;
        } else if (*s == open) {
            ++count;
        }
    }
    return nullptr;
}

// ep points at the quantifier, so the rest of the pattern starts at ep + 1. For "a*ab" on "aaab"
// the run is 3 long; the rest fails at offset 3, then fits at offset 2, and the match ends at
// offset 4.
const char* maxExpand(PatternMatch& ms, const char* s, const char* p, const char* ep) {
    std::ptrdiff_t count = 0;
    while (s + count < ms.subjectEnd && patternSingleMatches(static_cast<unsigned char>(s[count]), p, ep)) {
        patternStep(ms);
        ++count;
    }
    // Tries the longest run first, then gives back one character at a time.
    while (count >= 0) {
        if (const char* result = matchPattern(ms, s + count, ep + 1)) return result;
        --count;
    }
    return nullptr;
}

// Tries the rest of the pattern before taking another character, so the shortest run wins. For
// "a-b" on "aab" the rest fails at offsets 0 and 1 and fits at offset 2.
const char* minExpand(PatternMatch& ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* result = matchPattern(ms, s, ep + 1)) return result;
        if (s < ms.subjectEnd && patternSingleMatches(static_cast<unsigned char>(*s), p, ep))
            ++s;
        else
            return nullptr;
    }
}

// The capture must be recorded before the rest is matched, since the rest may close it or refer
// back to it. If the rest fails, the level is dropped again so that the caller can try another
// way.
const char* startCapture(PatternMatch& ms, const char* s, const char* p, std::ptrdiff_t what) {
    if (ms.level >= MAX_PATTERN_CAPTURES) luaL_error(ms.l, "too many captures");
    ms.capture[ms.level].init = s;
    ms.capture[ms.level].length = what;
    ++ms.level;
    const char* result = matchPattern(ms, s, p);
    if (!result) --ms.level;
    return result;
}

// Searches from the newest capture down, so nested brackets close innermost first. Position
// captures have their own marker and are passed over.
int captureToClose(PatternMatch& ms) {
    for (int level = ms.level - 1; level >= 0; --level)
        if (ms.capture[level].length == CAPTURE_UNFINISHED) return level;
    return luaL_error(ms.l, "invalid pattern capture");
}

const char* endCapture(PatternMatch& ms, const char* s, const char* p) {
    const int level = captureToClose(ms);
    ms.capture[level].length = s - ms.capture[level].init;
    const char* result = matchPattern(ms, s, p);
    // Opens the capture again, so that a repetition inside it can give back a character and close
    // it at another place.
    if (!result) ms.capture[level].length = CAPTURE_UNFINISHED;
    return result;
}

// Turns the digit of a back reference into an index: '1' is capture 0, and '0' gives -1 and is
// refused. A capture still open has no length yet and cannot be referred to.
int checkCapture(PatternMatch& ms, int c) {
    const int level = c - '1';
    if (level < 0 || level >= ms.level || ms.capture[level].length == CAPTURE_UNFINISHED)
        return luaL_error(ms.l, "invalid capture index");
    return level;
}

const char* matchCapture(PatternMatch& ms, const char* s, int c) {
    const int level = checkCapture(ms, c);
    const std::ptrdiff_t length = ms.capture[level].length;
    // A position capture holds no text to compare with, so a reference to one does not match.
    if (length < 0) return nullptr;
    if (ms.subjectEnd - s < length) return nullptr;
    // The comparison is charged by its length before it runs, as one memcmp may cover a long
    // capture.
    ms.steps += length / ScriptPatterns::BYTES_PER_STEP;
    patternStep(ms);
    if (std::memcmp(ms.capture[level].init, s, static_cast<std::size_t>(length)) != 0) return nullptr;
    return s + length;
}

// Works through the pattern in a loop and advances s and p in place where there is just one way to
// go on. It recurses only where a failure must be undone or another choice tried, which keeps the
// depth low for long plain patterns.
const char* matchItems(PatternMatch& ms, const char* s, const char* p) {
    for (;;) {
        patternStep(ms);
        if (p >= ms.patternEnd) return s;
        switch (*p) {
        case '(':
            if (p + 1 < ms.patternEnd && *(p + 1) == ')') return startCapture(ms, s, p + 2, CAPTURE_POSITION);
            return startCapture(ms, s, p + 1, CAPTURE_UNFINISHED);
        case ')': return endCapture(ms, s, p + 1);
        case '$':
            // An anchor only as the last character of the pattern; anywhere else '$' falls through
            // and is matched as itself.
            if (p + 1 == ms.patternEnd) return s == ms.subjectEnd ? s : nullptr;
            break;
        case PATTERN_ESCAPE:
            if (p + 1 < ms.patternEnd && *(p + 1) == 'b') {
                s = matchBalance(ms, s, p + 2);
                if (!s) return nullptr;
                // Skips four characters: '%', 'b' and the two delimiters, whose presence
                // matchBalance has checked.
                p += 4;
                continue;
            }
            if (p + 1 < ms.patternEnd && *(p + 1) == 'f') {
                p += 2;
                if (p >= ms.patternEnd || *p != '[') luaL_error(ms.l, "missing '[' after '%%f' in pattern");
                const char* ep = patternClassEnd(ms, p);
                // Both ends of the subject count as a zero byte, so a frontier can lie there. On "
                // cat", "%f[%a]" holds at offset 1: the space before is outside the set and 'c' is
                // inside. It consumes no text.
                const int previous = s == ms.subject ? 0 : static_cast<unsigned char>(*(s - 1));
                const int current = s < ms.subjectEnd ? static_cast<unsigned char>(*s) : 0;
                if (patternSetMatches(previous, p, ep - 1) || !patternSetMatches(current, p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (p + 1 < ms.patternEnd && std::isdigit(static_cast<unsigned char>(*(p + 1)))) {
                s = matchCapture(ms, s, static_cast<unsigned char>(*(p + 1)));
                if (!s) return nullptr;
                p += 2;
                continue;
            }
            break;
        default: break;
        }
        const char* ep = patternClassEnd(ms, p);
        // Must stay a test and not a failure when the subject is used up, because '?', '*' and '-'
        // accept zero occurrences.
        const bool matched = s < ms.subjectEnd && patternSingleMatches(static_cast<unsigned char>(*s), p, ep);
        const char quantifier = ep < ms.patternEnd ? *ep : '\0';
        switch (quantifier) {
        case '?':
            // Tries with the character taken first; if the rest then fails, the loop goes on from
            // the same s as if the item were absent.
            if (matched)
                if (const char* result = matchPattern(ms, s + 1, ep + 1)) return result;
            p = ep + 1;
            continue;
        case '*': return maxExpand(ms, s, p, ep);
        // The first occurrence is required here, then maxExpand treats what follows as '*'.
        case '+': return matched ? maxExpand(ms, s + 1, p, ep) : nullptr;
        case '-': return minExpand(ms, s, p, ep);
        default:
            if (!matched) return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

// Limits the native recursion: every nested attempt passes through here, so a pattern that would
// go too deep ends in a Lua error before the stack runs out.
const char* matchPattern(PatternMatch& ms, const char* s, const char* p) {
    if (++ms.depth > ScriptPatterns::MAX_MATCH_DEPTH) luaL_error(ms.l, "pattern too complex");
    const char* result = matchItems(ms, s, p);
    --ms.depth;
    return result;
}

// Index 0 stands for the whole match when the pattern has no captures. A position capture is
// pushed as a number counted from 1.
void pushOneCapture(PatternMatch& ms, int i, const char* s, const char* e) {
    if (i >= ms.level) {
        if (i != 0) luaL_error(ms.l, "invalid capture index");
        lua_pushlstring(ms.l, s, static_cast<std::size_t>(e - s));
        return;
    }
    const std::ptrdiff_t length = ms.capture[i].length;
    if (length == CAPTURE_UNFINISHED) luaL_error(ms.l, "unfinished capture");
    if (length == CAPTURE_POSITION)
        lua_pushinteger(ms.l, ms.capture[i].init - ms.subject + 1);
    else
        lua_pushlstring(ms.l, ms.capture[i].init, static_cast<std::size_t>(length));
}

int pushCaptures(PatternMatch& ms, const char* s, const char* e) {
    // A null s means that the whole match is not wanted: find passes it because it has already
    // pushed the two positions.
    const int count = ms.level == 0 && s ? 1 : ms.level;
    luaL_checkstack(ms.l, count, "too many captures");
    for (int i = 0; i < count; ++i) pushOneCapture(ms, i, s, e);
    return count;
}

void preparePatternMatch(PatternMatch& ms, lua_State* l, const char* subject, std::size_t subjectLength,
                         const char* pattern, std::size_t patternLength) {
    ms.l = l;
    ms.subject = subject;
    ms.subjectEnd = subject + subjectLength;
    ms.patternEnd = pattern + patternLength;
    ms.level = 0;
    ms.depth = 0;
    ms.steps = 0;
}

// A plain search charged by the bytes it passes over.
const char* plainPatternFind(lua_State* l, const char* subject, std::size_t subjectLength, const char* needle,
                             std::size_t needleLength) {
    if (needleLength == 0) return subject;
    if (needleLength > subjectLength) return nullptr;
    // The last place where the needle still fits. Every candidate lies at or before it, so memcmp
    // stays inside the subject.
    const char* last = subject + (subjectLength - needleLength);
    const char* at = subject;
    while (at <= last) {
        const std::size_t span = static_cast<std::size_t>(last - at) + 1;
        // Works in blocks of at most 65536 start positions and charges each block before scanning
        // it, so a long search can be stopped between blocks.
        const std::size_t chunk = span < (std::size_t(1) << 16) ? span : (std::size_t(1) << 16);
        meterPatternSteps(l, static_cast<int64_t>(chunk) / ScriptPatterns::BYTES_PER_STEP + 1);
        const char* end = at + chunk;
        while (at < end) {
            const void* first = std::memchr(at, *needle, static_cast<std::size_t>(end - at));
            if (!first) {
                at = end;
                break;
            }
            at = static_cast<const char*>(first);
            if (std::memcmp(at, needle, needleLength) == 0) return at;
            ++at;
        }
    }
    return nullptr;
}

bool hasPatternSpecials(const char* pattern, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (std::strchr(PATTERN_SPECIALS, pattern[i]) && pattern[i] != '\0') return true;
    return false;
}

int findOrMatchPattern(lua_State* l, bool find) {
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = luaL_checklstring(l, 1, &subjectLength);
    const char* pattern = luaL_checklstring(l, 2, &patternLength);
    // Becomes an offset from 0: on "hello", -2 turns into position 4 and then offset 3. A start
    // past the end is moved to the end, where an empty match is still possible.
    std::ptrdiff_t init = patternPosition(luaL_optinteger(l, 3, 1), subjectLength) - 1;
    if (init < 0)
        init = 0;
    else if (static_cast<std::size_t>(init) > subjectLength)
        init = static_cast<std::ptrdiff_t>(subjectLength);
    if (find && (lua_toboolean(l, 4) || !hasPatternSpecials(pattern, patternLength))) {
        const char* found = plainPatternFind(
            l, subject + init, subjectLength - static_cast<std::size_t>(init), pattern, patternLength);
        if (!found) {
            lua_pushnil(l);
            return 1;
        }
        // Lua positions count from 1 and include the end: "ll" in "hello" is found at offset 2 and
        // gives 3 and 4.
        lua_pushinteger(l, found - subject + 1);
        lua_pushinteger(
            l, static_cast<lua_Integer>(found - subject + static_cast<std::ptrdiff_t>(patternLength)));
        return 2;
    }
    PatternMatch ms;
    preparePatternMatch(ms, l, subject, subjectLength, pattern, patternLength);
    const bool anchor = patternLength > 0 && *pattern == '^';
    const char* p = anchor ? pattern + 1 : pattern;
    const char* s = subject + init;
    do {
        ms.level = 0;
        ms.depth = 0;
        if (const char* e = matchPattern(ms, s, p)) {
            if (find) {
                lua_pushinteger(l, s - subject + 1);
                lua_pushinteger(l, e - subject);
                return pushCaptures(ms, nullptr, nullptr) + 2;
            }
            return pushCaptures(ms, s, e);
        }
    } while (s++ < ms.subjectEnd && !anchor);
    lua_pushnil(l);
    return 1;
}

int scriptFind(lua_State* l) { return findOrMatchPattern(l, true); }
int scriptMatch(lua_State* l) { return findOrMatchPattern(l, false); }

// The subject, the pattern and the next start offset live in the closure's three upvalues. A
// leading '^' is no anchor here but a plain character. After an empty match at the end, the stored
// offset lies past the subject, so the next call returns nothing and the script's loop stops.
int scriptGmatchStep(lua_State* l) {
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = lua_tolstring(l, lua_upvalueindex(1), &subjectLength);
    const char* pattern = lua_tolstring(l, lua_upvalueindex(2), &patternLength);
    PatternMatch ms;
    preparePatternMatch(ms, l, subject, subjectLength, pattern, patternLength);
    for (const char* s = subject + lua_tointeger(l, lua_upvalueindex(3)); s <= ms.subjectEnd; ++s) {
        ms.level = 0;
        ms.depth = 0;
        if (const char* e = matchPattern(ms, s, pattern)) {
            lua_Integer next = e - subject;
            // An empty match moves on by one, or the same place would match for ever.
            if (e == s) ++next;
            lua_pushinteger(l, next);
            lua_replace(l, lua_upvalueindex(3));
            return pushCaptures(ms, s, e);
        }
    }
    return 0;
}

int scriptGmatch(lua_State* l) {
    luaL_checkstring(l, 1);
    luaL_checkstring(l, 2);
    // Drops extra arguments, so that exactly the two strings and the offset pushed next become the
    // upvalues.
    lua_settop(l, 2);
    lua_pushinteger(l, 0);
    lua_pushcclosure(l, &scriptGmatchStep, 3);
    return 1;
}

// "%0" inserts the whole match and "%1" to "%9" a capture; any other character after '%' is
// inserted as itself. Without captures "%1" is the whole match as well.
void addReplacementText(PatternMatch& ms, luaL_Buffer& buffer, const char* s, const char* e) {
    std::size_t length = 0;
    const char* text = lua_tolstring(ms.l, 3, &length);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != PATTERN_ESCAPE) {
            luaL_addchar(&buffer, text[i]);
            continue;
        }
        ++i;
        if (i >= length || !std::isdigit(static_cast<unsigned char>(text[i]))) {
            if (i < length) luaL_addchar(&buffer, text[i]);
            continue;
        }
        if (text[i] == '0') {
            luaL_addlstring(&buffer, s, static_cast<std::size_t>(e - s));
        } else {
            pushOneCapture(ms, text[i] - '1', s, e);
            luaL_addvalue(&buffer);
        }
    }
}

void addReplacement(PatternMatch& ms, luaL_Buffer& buffer, const char* s, const char* e) {
    lua_State* l = ms.l;
    switch (lua_type(l, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING: addReplacementText(ms, buffer, s, e); return;
    case LUA_TFUNCTION: {
        lua_pushvalue(l, 3);
        const int count = pushCaptures(ms, s, e);
        lua_call(l, count, 1);
        break;
    }
    case LUA_TTABLE:
        // The table is looked up by the first capture, or by the whole match when there is none.
        pushOneCapture(ms, 0, s, e);
        lua_gettable(l, 3);
        break;
    default: break;
    }
    // nil or false from the function or table keeps the matched text unchanged.
    if (!lua_toboolean(l, -1)) {
        lua_pop(l, 1);
        lua_pushlstring(l, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(l, -1)) {
        luaL_error(l, "invalid replacement value (a %s)", luaL_typename(l, -1));
    }
    luaL_addvalue(&buffer);
}

int scriptGsub(lua_State* l) {
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = luaL_checklstring(l, 1, &subjectLength);
    const char* pattern = luaL_checklstring(l, 2, &patternLength);
    const int replacementType = lua_type(l, 3);
    luaL_argcheck(l,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    // The default allows one match at each character and one at the end: replacing the empty
    // pattern in "abc" with "-" makes 4 replacements and gives "-a-b-c-".
    const lua_Integer most = luaL_optinteger(l, 4, static_cast<lua_Integer>(subjectLength) + 1);
    const bool anchor = patternLength > 0 && *pattern == '^';
    const char* p = anchor ? pattern + 1 : pattern;
    PatternMatch ms;
    preparePatternMatch(ms, l, subject, subjectLength, pattern, patternLength);
    luaL_Buffer buffer;
    luaL_buffinit(l, &buffer);
    const char* s = subject;
    lua_Integer count = 0;
    while (count < most) {
        ms.level = 0;
        ms.depth = 0;
        const char* e = matchPattern(ms, s, p);
        if (e) {
            ++count;
            addReplacement(ms, buffer, s, e);
        }
        // After an empty match or a failure one character is copied and passed over, so the loop
        // always advances. At the end of the subject it stops.
        if (e && e > s)
            s = e;
        else if (s < ms.subjectEnd)
            luaL_addchar(&buffer, *s++);
        else
            break;
        if (anchor) break;
    }
    // Copies whatever was not examined, after an anchored attempt or once the allowed number of
    // replacements is reached.
    luaL_addlstring(&buffer, s, static_cast<std::size_t>(ms.subjectEnd - s));
    luaL_pushresult(&buffer);
    lua_pushinteger(l, count);
    return 2;
}

} // namespace

// Expects the table to fill on top of the stack and leaves it there: each function is pushed above
// it, and lua_setfield pops it again.
void ScriptPatterns::install(lua_State* l, Meter meter, StopMessage message) {
    installedPatternMeter = meter;
    installedPatternStopMessage = message;
    const std::pair<const char*, lua_CFunction> functions[] = {
        {"find", &scriptFind}, {"match", &scriptMatch}, {"gmatch", &scriptGmatch}, {"gsub", &scriptGsub}};
    for (const auto& [name, function] : functions) {
        lua_pushcfunction(l, function);
        lua_setfield(l, -2, name);
    }
}

} // namespace game
