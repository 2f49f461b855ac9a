/*
 * Turns a console command into a tree of ConsoleExpr nodes in one pass over the characters,
 * without a separate token list. ConsoleParser::parse() checks the length and hands the text to a
 * ConsoleParse, whose program() reads statements split by semicolons. Each one descends through
 * statement(), expression(), postfix() and primary(), and primary() calls back into expression()
 * for what stands inside brackets. The methods share the cursor _pos, which only moves forward,
 * and the nesting count _depth. Bad input throws an Error, so the caller gets a whole tree or
 * none.
 */
#include "engine/system/debug/console/ConsoleParser.h"

#include "kit/Error.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace vudizi::system::debug::console {

namespace {

using ExprPtr = std::shared_ptr<ConsoleExpr>;

// Plain ASCII ranges, so the result does not depend on the C locale as isalpha() would.
bool consoleIsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool consoleIsDigit(char c) { return c >= '0' && c <= '9'; }
bool consoleIsIdentPart(char c) { return consoleIsIdentStart(c) || consoleIsDigit(c); }

// The first byte shows the length of the sequence and each later byte carries six bits: 0xE9
// becomes 0xC3 0xA9.
void consoleAppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class ConsoleParse {
public:
    explicit ConsoleParse(std::string_view text) : _text(text) {}

    // Stray semicolons are skipped, so ";;a;" holds one statement. Blank input gives a Sequence
    // with no children.
    ExprPtr program() {
        auto seq = std::make_shared<ConsoleExpr>();
        seq->kind = ConsoleExpr::Kind::Sequence;
        skipSpace();
        while (!atEnd()) {
            if (peek() == ';') {
                ++_pos;
                skipSpace();
                continue;
            }
            seq->children.push_back(statement());
            skipSpace();
            if (atEnd()) break;
            expect(';');
        }
        // A single statement is returned without its Sequence. Children are held as const, hence
        // the cast back; the node itself was created non-const by this parse.
        if (seq->children.size() == 1) return std::const_pointer_cast<ConsoleExpr>(seq->children.front());
        return seq;
    }

private:
    // Depth of the nesting under way, bounded so that no input can exhaust the stack.
    struct Nest {
        explicit Nest(ConsoleParse& p) : parse(p) {
            // If this throws, the destructor does not run and the count stays raised, but the
            // Error ends the parse anyway.
            if (++parse._depth > ConsoleParser::MAX_NESTING)
                throw Error("Expression nested too deeply (more than " +
                            std::to_string(ConsoleParser::MAX_NESTING) + " levels)");
        }
        ~Nest() { --parse._depth; }
        // A copy would lower the count a second time when destroyed.
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
        ConsoleParse& parse;
    };

    [[nodiscard]] bool atEnd() const { return _pos >= _text.size(); }
    // Gives '\0' past the end, so looking ahead needs no range check; since the text may hold a
    // real '\0', atEnd() is what decides the end.
    [[nodiscard]] char peek(std::size_t ahead = 0) const {
        return _pos + ahead < _text.size() ? _text[_pos + ahead] : '\0';
    }
    void skipSpace() {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++_pos;
            } else if (c == '/' && peek(1) == '/') {
                while (!atEnd() && peek() != '\n') ++_pos;
            } else if (c == '/' && peek(1) == '*') {
                const std::size_t end = _text.find("*/", _pos + 2);
                if (end == std::string_view::npos) fail("Unclosed comment");
                _pos = end + 2;
            } else {
                break;
            }
        }
    }
    [[noreturn]] void fail(const std::string& what) const {
        // Positions count bytes from 1, so a multi-byte character before the error counts more
        // than once.
        throw Error(what + " at character " + std::to_string(_pos + 1));
    }
    [[noreturn]] void unexpected() const {
        if (atEnd()) fail("Unexpected end of command");
        const char c = peek();
        const auto byte = static_cast<unsigned char>(c);
        // Only printable ASCII is quoted in the message; a lone byte of a UTF-8 character would
        // make it malformed.
        if (byte < 0x20 || byte >= 0x7F) fail("Unexpected character");
        fail(std::string("Unexpected '") + c + "'");
    }
    void expect(char c) {
        skipSpace();
        if (peek() != c || atEnd()) unexpected();
        ++_pos;
    }
    // Skips blanks and comments even when it returns false, so callers must not count on the
    // cursor staying put.
    bool accept(char c) {
        skipSpace();
        if (atEnd() || peek() != c) return false;
        ++_pos;
        return true;
    }
    std::string identifier() {
        skipSpace();
        if (!consoleIsIdentStart(peek())) unexpected();
        const std::size_t start = _pos;
        while (!atEnd() && consoleIsIdentPart(peek())) ++_pos;
        return std::string(_text.substr(start, _pos - start));
    }
    [[nodiscard]] bool keywordAhead(std::string_view word) const {
        if (_text.substr(_pos, word.size()) != word) return false;
        // The word has to end here: "variable" is not taken for "var". Blanks must already be
        // skipped by the caller.
        return !consoleIsIdentPart(peek(word.size()));
    }

    // Type annotations are read and dropped: Name(.Name)*(<Type, ...>)?
    void type() {
        const Nest nest(*this);
        identifier();
        while (accept('.')) identifier();
        if (accept('<')) {
            // Each '>' is consumed singly, so in "Map<String, Array<Int>>" the last two close one
            // level each.
            do type();
            while (accept(','));
            expect('>');
        }
    }

    ExprPtr statement() {
        skipSpace();
        if (keywordAhead("var")) {
            _pos += 3;
            auto decl = std::make_shared<ConsoleExpr>();
            decl->kind = ConsoleExpr::Kind::Declare;
            decl->name = identifier();
            if (accept(':')) type();
            // Without an initial value the node has no children; "var x: Int = 5" gives a Declare
            // named x with the literal 5 as its child.
            if (accept('=')) decl->children.push_back(expression());
            return decl;
        }
        return expression();
    }

    ExprPtr expression() {
        ExprPtr target = postfix();
        skipSpace();
        // "==" is not an assignment. In "a == b" the target is returned alone, and program() then
        // rejects the '='.
        if (peek() == '=' && peek(1) != '=') {
            if (target->kind != ConsoleExpr::Kind::Name && target->kind != ConsoleExpr::Kind::Field)
                fail("Invalid assignment target");
            ++_pos;
            auto assign = std::make_shared<ConsoleExpr>();
            assign->kind = ConsoleExpr::Kind::Assign;
            // The right side is a full expression, so "a = b = 1" assigns b inside the assignment
            // to a.
            assign->children = {target, expression()};
            return assign;
        }
        return target;
    }

    // Each suffix wraps what was read so far: "a.b(1)" becomes a Call whose first child is the
    // Field b of a, with the arguments after it.
    ExprPtr postfix() {
        ExprPtr e = primary();
        for (;;) {
            skipSpace();
            if (accept('.')) {
                auto field = std::make_shared<ConsoleExpr>();
                field->kind = ConsoleExpr::Kind::Field;
                field->name = identifier();
                field->children = {e};
                e = field;
            } else if (accept('(')) {
                auto call = std::make_shared<ConsoleExpr>();
                call->kind = ConsoleExpr::Kind::Call;
                call->children.push_back(e);
                // An empty argument list is settled here, because the loop requires an expression
                // after the bracket and after each comma; "f(1,)" fails.
                if (!accept(')')) {
                    do call->children.push_back(expression());
                    while (accept(','));
                    expect(')');
                }
                e = call;
            } else {
                return e;
            }
        }
    }

    ExprPtr literal(Dynamic value) {
        auto lit = std::make_shared<ConsoleExpr>();
        lit->kind = ConsoleExpr::Kind::Literal;
        lit->value = std::move(value);
        return lit;
    }

    ExprPtr primary() {
        // Held until the value is complete, so brackets inside brackets add up: "((1))" reaches
        // three levels.
        const Nest nest(*this);
        skipSpace();
        const char c = peek();
        if (atEnd()) unexpected();
        // A minus is only part of a number, never an operator, so "-x" is rejected.
        if (consoleIsDigit(c) || (c == '-' && (consoleIsDigit(peek(1)) || peek(1) == '.')) ||
            (c == '.' && consoleIsDigit(peek(1))))
            return literal(number());
        if (c == '"' || c == '\'') return literal(Dynamic(string()));
        if (c == '{') return objectLiteral();
        if (c == '[') return arrayLiteral();
        if (c == '(') {
            ++_pos;
            ExprPtr inner = expression();
            // Brackets leave no node of their own, and a type given inside them, as in "(x :
            // Int)", is dropped.
            if (accept(':')) type();
            expect(')');
            return inner;
        }
        if (consoleIsIdentStart(c)) {
            // The whole word is read before it is compared, so "nullable" is a name and not null.
            const std::string word = identifier();
            if (word == "true") return literal(Dynamic(true));
            if (word == "false") return literal(Dynamic(false));
            if (word == "null") return literal(Dynamic());
            if (word == "var") fail("Unexpected 'var'");
            auto name = std::make_shared<ConsoleExpr>();
            name->kind = ConsoleExpr::Kind::Name;
            name->name = word;
            return name;
        }
        unexpected();
    }

    Dynamic number() {
        const std::size_t start = _pos;
        bool negative = false;
        if (peek() == '-') {
            negative = true;
            ++_pos;
        }
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            _pos += 2;
            const std::size_t digits = _pos;
            uint64_t value = 0;
            while (!atEnd() && std::isxdigit(static_cast<unsigned char>(peek()))) {
                const char h = peek();
                // Setting bit 0x20 turns upper-case letters into lower case, so 'F' and 'f' both
                // give 15.
                const uint64_t d = consoleIsDigit(h) ? static_cast<uint64_t>(h - '0')
                                                     : static_cast<uint64_t>((h | 0x20) - 'a' + 10);
                value = value * 16 + d;
                // Checked at each digit, so the 64-bit value cannot wrap however many digits
                // follow.
                if (value > 0xFFFFFFFFull) fail("Number too large");
                ++_pos;
            }
            if (_pos == digits) fail("Invalid number");
            if (consoleIsIdentPart(peek())) fail("Invalid number");
            // Hexadecimal literals are 32-bit integers, so 0xFFFFFFFF reads -1.
            const auto bits = static_cast<int32_t>(static_cast<uint32_t>(value));
            // Negated as unsigned, because negating the lowest int32_t would overflow: -0x80000000
            // stays -2147483648.
            return Dynamic(negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(bits)) : bits);
        }
        bool isFloat = false;
        while (consoleIsDigit(peek())) ++_pos;
        // A dot belongs to the number in "1.5" and in "5.", but "5.x" leaves it for postfix() to
        // read as a field access.
        if (peek() == '.' && consoleIsDigit(peek(1))) {
            isFloat = true;
            ++_pos;
            while (consoleIsDigit(peek())) ++_pos;
        } else if (peek() == '.' && !consoleIsIdentStart(peek(1))) {
            isFloat = true;
            ++_pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            std::size_t p = _pos + 1;
            if (p < _text.size() && (_text[p] == '+' || _text[p] == '-')) ++p;
            // Checked with a separate index, so the error for "1e" points at the 'e'.
            if (p >= _text.size() || !consoleIsDigit(_text[p])) fail("Invalid number");
            isFloat = true;
            _pos = p;
            while (consoleIsDigit(peek())) ++_pos;
        }
        if (consoleIsIdentStart(peek())) fail("Invalid number");
        // Copied because strtod() needs a terminated string, which a view does not promise.
        const std::string text(_text.substr(start, _pos - start));
        errno = 0;
        const double value = std::strtod(text.c_str(), nullptr);
        // A value beyond the range of double, such as 1e999, comes back as infinity and is
        // refused.
        if (!std::isfinite(value)) fail("Number too large");
        // Whole numbers become int32_t when they fit: 2147483647 is an integer, 2147483648 a
        // double. "1.0" stays a double because of how it is written.
        if (!isFloat && value >= std::numeric_limits<int32_t>::min() &&
            value <= std::numeric_limits<int32_t>::max())
            return Dynamic(static_cast<int32_t>(value));
        return Dynamic(value);
    }

    std::string string() {
        const char quote = peek();
        ++_pos;
        std::string out;
        for (;;) {
            if (atEnd()) fail("Unterminated string");
            const char c = peek();
            ++_pos;
            // Only the opening kind of quote ends the string, so "it's" needs no escape.
            if (c == quote) return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) fail("Unterminated string");
            const char e = peek();
            ++_pos;
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '0': out += '\0'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case 'u': {
                uint32_t cp = 0;
                // Exactly four hexadecimal digits are read; a fifth is ordinary text.
                for (int i = 0; i < 4; ++i) {
                    const char h = peek();
                    if (atEnd() || !std::isxdigit(static_cast<unsigned char>(h))) fail("Invalid escape");
                    cp = cp * 16 + static_cast<uint32_t>(consoleIsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                    ++_pos;
                }
                // Surrogate halves have no UTF-8 form, and each escape is converted on its own, so
                // pairs are not joined.
                if (cp >= 0xD800 && cp <= 0xDFFF) fail("Invalid escape");
                consoleAppendUtf8(out, cp);
                break;
            }
            default: fail("Invalid escape");
            }
        }
    }

    ExprPtr objectLiteral() {
        ++_pos;
        auto obj = std::make_shared<ConsoleExpr>();
        obj->kind = ConsoleExpr::Kind::ObjectLit;
        if (accept('}')) return obj;
        do {
            skipSpace();
            std::string key;
            if (peek() == '"' || peek() == '\'')
                key = string();
            else
                key = identifier();
            expect(':');
            // Pushed together with the value, so keys[i] belongs to children[i]; repeated keys are
            // all kept, in order.
            obj->keys.push_back(std::move(key));
            obj->children.push_back(expression());
        } while (accept(','));
        expect('}');
        return obj;
    }

    ExprPtr arrayLiteral() {
        ++_pos;
        auto arr = std::make_shared<ConsoleExpr>();
        arr->kind = ConsoleExpr::Kind::ArrayLit;
        if (accept(']')) return arr;
        // A value is required after each comma, so "[1,]" fails at the closing bracket.
        do arr->children.push_back(expression());
        while (accept(','));
        expect(']');
        return arr;
    }

    // Not owned: the text must outlive the parse. Names and strings are copied into the nodes, so
    // the tree does not refer back to it.
    std::string_view _text;
    std::size_t _pos = 0;
    int _depth = 0;
};

} // namespace

ConsoleExprRef ConsoleParser::parse(std::string_view text) const {
    // Counts bytes, not characters, and refuses long input before any of it is read.
    if (text.size() > MAX_COMMAND_BYTES)
        throw Error("Command too long (more than " + std::to_string(MAX_COMMAND_BYTES) + " bytes)");
    // A new object for each command, so neither cursor nor depth carries over from an earlier one.
    ConsoleParse parse(text);
    return parse.program();
}

} // namespace vudizi::system::debug::console
