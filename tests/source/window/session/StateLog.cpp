/*
 * Follows a growing text file of key=value lines and turns each complete line into a StateLine.
 * poll() appends the new bytes to _partial, cuts it at newlines and hands each piece to
 * StateLine::parse(), which rejects lines lacking ms or state. The file position, the unfinished
 * text and the latest state carry over between polls.
 */
#include "tests/source/window/session/StateLog.h"

#include <cstdlib>

namespace sessiontest {

const std::string& StateLine::get(const std::string& key) const {
    // Static, so the reference returned for a missing key stays valid.
    static const std::string none;
    const auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
}

int64_t StateLine::integer(const std::string& key) const {
    return std::strtoll(get(key).c_str(), nullptr, 10);
}

double StateLine::number(const std::string& key) const { return std::strtod(get(key).c_str(), nullptr); }

std::optional<StateLine> StateLine::parse(const std::string& text) {
    StateLine line;
    line.raw = text;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t eq = text.find('=', i);
        if (eq == std::string::npos) break;
        const std::string key = text.substr(i, eq - i);
        std::string value;
        i = eq + 1;
        // Quotes let a value hold spaces: a="x y" b=1 gives x y and 1. A quote left open rejects
        // the whole line.
        if (i < text.size() && text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos) return std::nullopt;
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const std::size_t space = text.find(' ', i);
            value = text.substr(i, space == std::string::npos ? std::string::npos : space - i);
            i = space == std::string::npos ? text.size() : space;
        }
        line.fields[key] = value;
    }
    if (!line.fields.count("ms") || !line.fields.count("state")) return std::nullopt;
    line.ms = line.number("ms");
    line.frame = line.integer("frame");
    line.pos = line.number("pos");
    line.music = line.number("music");
    return line;
}

StateLog::StateLog(std::filesystem::path file) : _file(std::move(file)) {}

std::vector<StateLine> StateLog::poll() {
    std::vector<StateLine> out;
    if (!_in.is_open()) {
        _in.open(_file, std::ios::binary);
        if (!_in.is_open()) return out;
    }
    // The previous poll read to the end of the file and left eofbit set; uncleared, it would stop
    // lines appended since from being read.
    _in.clear();
    char buffer[8192];
    for (;;) {
        _in.read(buffer, sizeof buffer);
        const std::streamsize n = _in.gcount();
        if (n <= 0) break;
        _partial.append(buffer, static_cast<std::size_t>(n));
    }
    _in.clear();
    std::size_t start = 0;
    for (std::size_t end; (end = _partial.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string text = _partial.substr(start, end - start);
        if (text == "exit") {
            _exit = true;
            continue;
        }
        if (auto line = StateLine::parse(text)) {
            // Counts entries into a state, not lines: A, A, B, A gives 2 for A and 1 for B, even
            // across polls.
            if (!_latest || _latest->state() != line->state()) ++_entered[line->state()];
            _latest = *line;
            out.push_back(std::move(*line));
        }
    }
    // A last line without its newline stays here until a later poll completes it.
    _partial.erase(0, start);
    return out;
}

} // namespace sessiontest
