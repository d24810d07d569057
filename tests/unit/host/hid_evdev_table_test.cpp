// USB HID keyboard usage → Linux evdev code → X keycode.
#include "host/linux/hid_evdev_table.h"

#include <array>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace pictavo {
namespace {

// The tests pass plain usage ids through this; keys on other pages, or with no page at all, are
// written as raw PhysicalKey values instead.
constexpr PhysicalKey key(std::int64_t usageId) {
    return PhysicalKey::keyboard(usageId);
}

// Both codes are written out rather than derived from each other, so a wrong offset shows up here:
// S is 31 and 39, F24 is 194 and 202. The name becomes the suffix of the test's name, where
// GoogleTest takes only letters, digits and underscores, hence PrintScreen without a space.
struct MeasuredCase {
    const char* name;
    std::int64_t usageId;
    int evdev;
    int x;
};

class MeasuredTest : public ::testing::TestWithParam<MeasuredCase> {};

TEST_P(MeasuredTest, MatchesTheFindings) {
    const auto& c = GetParam();
    EXPECT_EQ(evdevCodeForUsage(key(c.usageId)), c.evdev);
    EXPECT_EQ(xKeycodeForUsage(key(c.usageId)), c.x);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Findings, MeasuredTest,
    ::testing::Values(
        MeasuredCase{"S", 0x16, 31, 39},
        MeasuredCase{"F9", 0x42, 67, 75},
        MeasuredCase{"PrintScreen", 0x46, 99, 107},
        MeasuredCase{"Enter", 0x28, 28, 36},
        MeasuredCase{"LeftCtrl", 0xE0, 29, 37},
        // More keys of a standard X keymap (evdev rules).
        MeasuredCase{"A", 0x04, 30, 38},
        MeasuredCase{"Escape", 0x29, 1, 9},
        MeasuredCase{"Space", 0x2C, 57, 65},
        MeasuredCase{"F10", 0x43, 68, 76},
        MeasuredCase{"F11", 0x44, 87, 95},
        MeasuredCase{"F13", 0x68, 183, 191},
        MeasuredCase{"F24", 0x73, 194, 202},
        MeasuredCase{"Less102nd", 0x64, 86, 94},
        MeasuredCase{"Menu", 0x65, 127, 135},
        MeasuredCase{"KeypadEnter", 0x58, 96, 104},
        MeasuredCase{"RightMeta", 0xE7, 126, 134}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The kernel's own table (drivers/hid/hid-input.c, `hid_keyboard`), as numbers, with 0 where it
// says KEY_UNKNOWN: an independent transcription to check the named table against.
// clang-format off
constexpr std::array<int, 256> kKernelTable = {
    0,   0,   0,   0,   30,  48,  46,  32,  18,  33,  34,  35,  23,  36,  37,  38,
    50,  49,  24,  25,  16,  19,  31,  20,  22,  47,  17,  45,  21,  44,  2,   3,
    4,   5,   6,   7,   8,   9,   10,  11,  28,  1,   14,  15,  57,  12,  13,  26,
    27,  43,  43,  39,  40,  41,  51,  52,  53,  58,  59,  60,  61,  62,  63,  64,
    65,  66,  67,  68,  87,  88,  99,  70,  119, 110, 102, 104, 111, 107, 109, 106,
    105, 108, 103, 69,  98,  55,  74,  78,  96,  79,  80,  81,  75,  76,  77,  71,
    72,  73,  82,  83,  86,  127, 116, 117, 183, 184, 185, 186, 187, 188, 189, 190,
    191, 192, 193, 194, 134, 138, 130, 132, 128, 129, 131, 137, 133, 135, 136, 113,
    115, 114, 0,   0,   0,   121, 0,   89,  93,  124, 92,  94,  95,  0,   0,   0,
    122, 123, 90,  91,  85,  0,   0,   0,   0,   0,   0,   0,   111, 0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   179, 180, 0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   111, 0,   0,   0,   0,   0,   0,   0,
    29,  42,  56,  125, 97,  54,  100, 126, 164, 166, 165, 163, 161, 115, 114, 113,
    150, 158, 159, 128, 136, 177, 178, 176, 142, 152, 173, 140, 0,   0,   0,   0,
};
// clang-format on

TEST(HidEvdevTable, AgreesWithTheKernelForEveryUsage) {
    // The usage id is the index into the kernel's table, so the loop checks gaps as strictly as
    // keys. Usage 0x16, for example, finds 31 there, the same code as S in the measured cases.
    for (int usageId = 0; usageId < 256; ++usageId) {
        const auto expected = kKernelTable[static_cast<std::size_t>(usageId)];
        const auto actual = evdevCodeForUsage(key(usageId));
        // A gap has to come back as no value at all. Code 0, or keycode 8 once the offset is
        // added, would look like a real key to the caller.
        if (expected == 0) {
            EXPECT_EQ(actual, std::nullopt) << std::hex << "usage 0x" << usageId;
            EXPECT_EQ(xKeycodeForUsage(key(usageId)), std::nullopt) << std::hex << usageId;
        } else {
            EXPECT_EQ(actual, expected) << std::hex << "usage 0x" << usageId;
            // X keycodes begin at 8, so the X side is the kernel's code plus 8: usage 0x28 gives
            // 28 and then 36.
            EXPECT_EQ(xKeycodeForUsage(key(usageId)), expected + 8) << std::hex << usageId;
        }
    }
}

// Comparing neighbours with a strict less-than proves order and uniqueness at once, since two
// entries for one usage would be equal.
TEST(HidEvdevTable, ListedInUsageOrderOncePerUsage) {
    const auto table = hidEvdevTable();
    // Without this, the loops below would pass on an empty table.
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(table[i - 1].usageId, table[i].usageId) << "entry " << i;
    }
    for (const auto& entry : table) {
        // Looking up each listed entry ties the table to the function: an entry that the lookup
        // cannot reach fails here.
        EXPECT_EQ(evdevCodeForUsage(key(entry.usageId)), entry.evdevCode);
        // Every X keycode fits the core protocol's 8..255.
        EXPECT_GE(entry.evdevCode + 8, 8);
        // This caps evdev codes at 247; the highest in the kernel's table above is 194, which
        // gives keycode 202.
        EXPECT_LE(entry.evdevCode + 8, 255);
    }
}

// Two usages with one code cannot be told apart afterwards, so sharing is allowed only where the
// kernel does it too. The first loop rejects shares that are not listed, the second rejects listed
// ones that the table lacks.
TEST(HidEvdevTable, NoSharedCodesBeyondTheKernels) {
    std::map<int, std::set<int>> usagesByCode;
    for (const auto& entry : hidEvdevTable()) {
        usagesByCode[entry.evdevCode].insert(entry.usageId);
    }
    const std::map<int, std::set<int>> kernelShares = {
        {43, {0x31, 0x32}},         // KEY_BACKSLASH: Backslash and Non-US #
        {111, {0x4C, 0x9C, 0xD8}},  // KEY_DELETE: Delete, Clear, Keypad Clear
        {113, {0x7F, 0xEF}},        // KEY_MUTE
        {114, {0x81, 0xEE}},        // KEY_VOLUMEDOWN
        {115, {0x80, 0xED}},        // KEY_VOLUMEUP
        {128, {0x78, 0xF3}},        // KEY_STOP
        {136, {0x7E, 0xF4}},        // KEY_FIND
    };
    for (const auto& [code, usages] : usagesByCode) {
        if (usages.size() > 1) {
            const auto known = kernelShares.find(code);
            // The assertion has to stop the test here, because the next line dereferences the
            // iterator.
            ASSERT_NE(known, kernelShares.end()) << "evdev code " << code << " is shared";
            EXPECT_EQ(usages, known->second) << "evdev code " << code;
        }
    }
    for (const auto& [code, usages] : kernelShares) {
        // For a code that no entry has, operator[] gives an empty set, so a missing code fails the
        // comparison.
        EXPECT_EQ(usagesByCode[code], usages) << "evdev code " << code;
    }
}

// The page is part of the key: 0x00080016 has the id of S on another page, and 0x16 has no page.
// The value with bit 40 set would turn into S if it were cut to 32 bits. 0x0082 and 0x0086 are
// gaps inside the table, 0x0100 is the first id past it, and the negative and extreme values must
// not be used as an index.
TEST(HidEvdevTable, UnknownUsagesGiveNone) {
    for (const auto k :
         {PhysicalKey{0x00080016}, PhysicalKey{0x00080001}, PhysicalKey{0x000C00E9},
          PhysicalKey{0x00000016}, PhysicalKey{0x16}, key(0x0000), key(0x0001), key(0x0003),
          key(0x0082), key(0x0086), key(0x00FC), key(0x00FF), key(0x0100), key(0xFFFF),
          PhysicalKey{0xFFFF}, PhysicalKey{(std::int64_t{1} << 40) | 0x00070016}, PhysicalKey{-1},
          PhysicalKey{INT64_MIN}, PhysicalKey{INT64_MAX}}) {
        EXPECT_EQ(evdevCodeForUsage(k), std::nullopt) << std::hex << k.usage;
        EXPECT_EQ(xKeycodeForUsage(k), std::nullopt) << std::hex << k.usage;
    }
}

}  // namespace
}  // namespace pictavo
