#include "kit/LineWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vudizi::LineWriter;

constexpr std::size_t kSize = 16;
constexpr char kGuard = '#';

// A 16-byte line with guard bytes after it: whatever is written, the line is its first 15 bytes
// and a NUL, and the guard bytes stay.
TEST(LineWriter, StopsAtTheBuffersEndHoweverManyPiecesFollow) {
    const struct {
        std::vector<std::string> pieces;
        std::string line;
    } cases[] = {
        {{"state=Play"}, "state=Play"},
        {{"state=", "PlayState"}, "state=PlayState"},
        // The piece that reaches the end is cut short; the pieces after it are dropped.
        {{"state=", "PlayState", " sub=-"}, "state=PlayState"},
        {{"state=PlayState sub=-", " song=", "\"opening act\"", " x", " y"}, "state=PlayState"},
        {{"12345678", "12345678", "abc", "defghijklmnopqrstuvwxyz", "z"}, "123456781234567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pieces.size());
        std::array<char, kSize + 48> memory;
        memory.fill(kGuard);
        LineWriter line(memory.data(), kSize);
        for (const std::string& piece : c.pieces) line.add("%s", piece.c_str());
        EXPECT_EQ(line.length(), static_cast<int>(c.line.size()));
        EXPECT_EQ(std::string(memory.data()), c.line);
        EXPECT_EQ(memory[c.line.size()], '\0') << "the NUL after the line";
        for (std::size_t i = kSize; i < memory.size(); ++i)
            ASSERT_EQ(memory[i], kGuard) << "byte " << i << " past the line";
    }
}

TEST(LineWriter, AnEmptyBufferTakesNothing) {
    char guard = kGuard;
    LineWriter line(&guard, 0);
    line.add("state=%s", "PlayState");
    EXPECT_EQ(line.length(), 0);
    EXPECT_EQ(guard, kGuard);
}

} // namespace
