/*
 * Checks the pixel buffer's contents after filling, resizing, copying and moving it, by comparing
 * its words with a plain vector.
 */
#include "platform/display/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

using platform::PixelBuffer;

namespace {

// Works for an empty buffer too: null plus zero is a valid empty range.
std::vector<uint32_t> words(const PixelBuffer& b) { return {b.data(), b.data() + b.size()}; }

} // namespace

// The fill copies doubling blocks: every length around a power of two must come out whole.
TEST(PixelBuffer, AssignFillsEveryWordWhateverTheLength) {
    for (const uint32_t value : {0u, 0xFF336699u, 0x01020304u}) {
        for (const std::size_t count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 63, 64, 65, 1000, 4097}) {
            PixelBuffer b;
            // Fills with another pattern first, so a word that the second fill skips is visible
            // even when the value is 0.
            b.assign(count, 0xDEADBEEFu);
            b.assign(count, value);
            EXPECT_EQ(words(b), std::vector<uint32_t>(count, value)) << count << " words of " << value;
            EXPECT_EQ(b.empty(), count == 0);
        }
    }
}

TEST(PixelBuffer, ResizeKeepsTheWordsItKeepsAndZeroesTheNewOnes) {
    PixelBuffer b;
    b.assign(3, 7);
    b.resize(6);
    EXPECT_EQ(words(b), (std::vector<uint32_t>{7, 7, 7, 0, 0, 0}));
    b[1] = 9;
    b.resize(2);
    EXPECT_EQ(words(b), (std::vector<uint32_t>{7, 9}));
    // Resizing to zero also has to give up the pointer, not just the size.
    b.resize(0);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.data(), nullptr);
}

TEST(PixelBuffer, CopiesAreDeepAndMovesLeaveTheSourceEmpty) {
    PixelBuffer a;
    a.assign(4, 5);
    PixelBuffer copy(a);
    copy[0] = 1;
    EXPECT_EQ(words(a), (std::vector<uint32_t>{5, 5, 5, 5}));
    EXPECT_EQ(words(copy), (std::vector<uint32_t>{1, 5, 5, 5}));

    PixelBuffer assigned;
    assigned = copy;
    // Self-assignment must keep the words and not free them before copying.
    const PixelBuffer& same = assigned;
    assigned = same;
    EXPECT_EQ(words(assigned), words(copy));

    PixelBuffer moved(std::move(copy));
    // Reading the source after the move is intended: it must report itself empty.
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(words(moved), (std::vector<uint32_t>{1, 5, 5, 5}));
    a = std::move(moved);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(a.size(), 4u);

    // The view points at the buffer's own words and copies nothing.
    const std::span<const uint32_t> view = a;
    EXPECT_EQ(view.size(), 4u);
    EXPECT_EQ(view.data(), a.data());
}
