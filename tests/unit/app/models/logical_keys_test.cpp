/*
 * Checks physicalKeyForLogicalKeyId, which turns the character a key produces into the keyboard
 * usage of the key that types it on a US layout. A table covers letters, digits, space and
 * punctuation, loops walk the runs of letters and digits, and a last test feeds ids that must give
 * no key.
 */
#include "app/models/logical_keys.h"

#include <gtest/gtest.h>

namespace pictavo {
namespace {

struct LogicalCase {
    std::int64_t keyId;
    std::int64_t usageId;
};

class LogicalKeyTest : public ::testing::TestWithParam<LogicalCase> {};

TEST_P(LogicalKeyTest, MapsToTheUsKey) {
    const auto [keyId, usageId] = GetParam();
    EXPECT_EQ(physicalKeyForLogicalKeyId(keyId), PhysicalKey::keyboard(usageId))
        << "key id " << keyId;
}

INSTANTIATE_TEST_SUITE_P(
    UsLayout, LogicalKeyTest,
    ::testing::Values(LogicalCase{'a', 0x04}, LogicalCase{'k', 0x0E}, LogicalCase{'s', 0x16},
                      LogicalCase{'z', 0x1D}, LogicalCase{'1', 0x1E}, LogicalCase{'9', 0x26},
                      LogicalCase{'0', 0x27}, LogicalCase{' ', 0x2C}, LogicalCase{'-', 0x2D},
                      LogicalCase{'=', 0x2E}, LogicalCase{'[', 0x2F}, LogicalCase{']', 0x30},
                      LogicalCase{'\\', 0x31}, LogicalCase{';', 0x33}, LogicalCase{'\'', 0x34},
                      LogicalCase{'`', 0x35}, LogicalCase{',', 0x36}, LogicalCase{'.', 0x37},
                      LogicalCase{'/', 0x38}));

// Letters run without gaps from 'a' at 0x04, so 'z' is 0x04 + 25 = 0x1D.
TEST(LogicalKeys, EveryLetterAndDigitInOrder) {
    for (std::int64_t i = 0; i < 26; ++i) {
        EXPECT_EQ(physicalKeyForLogicalKeyId('a' + i), PhysicalKey::keyboard(0x04 + i));
    }
    // Starts at 1 because '0' does not come before '1' in usage order: '9' gives 0x1E + 9 - 1 =
    // 0x26, and '0' follows at 0x27, which the table above checks.
    for (std::int64_t i = 1; i <= 9; ++i) {
        EXPECT_EQ(physicalKeyForLogicalKeyId('0' + i), PhysicalKey::keyboard(0x1E + i - 1));
    }
}

// The id must match as a full 64-bit value. 0x61 + 2^32 has the same low 32 bits as 'a', so
// narrowing the id before the lookup would wrongly give the A key.
TEST(LogicalKeys, OtherIdsGiveNone) {
    // Upper case, shifted characters, control characters, non-US letters, the toolkit's
    // non-printable key ids (plane bits set), negatives and huge numbers.
    for (const std::int64_t id : {std::int64_t{'A'},
                                  std::int64_t{'Z'},
                                  std::int64_t{'!'},
                                  std::int64_t{'@'},
                                  std::int64_t{'_'},
                                  std::int64_t{'{'},
                                  std::int64_t{'~'},
                                  std::int64_t{'\t'},
                                  std::int64_t{'\r'},
                                  std::int64_t{0},
                                  std::int64_t{0x7F},
                                  std::int64_t{0xF6},
                                  std::int64_t{0xDF},
                                  std::int64_t{0x100000008},
                                  std::int64_t{0x100000301},
                                  std::int64_t{0x200000100},
                                  std::int64_t{-1},
                                  std::int64_t{0x61 + (std::int64_t{1} << 32)},
                                  INT64_MAX,
                                  INT64_MIN}) {
        EXPECT_EQ(physicalKeyForLogicalKeyId(id), std::nullopt) << "key id " << id;
    }
}

}  // namespace
}  // namespace pictavo
