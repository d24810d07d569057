/*
 * Checks counting and trimming of text by the characters a user sees, not by the UTF-16 units that
 * QString stores. Limits are given in characters but cursors in units, so the samples are mostly
 * characters of two or four units. Trimming takes whole characters from just before the cursor,
 * then from the end if that is not enough, and returns the moved cursor with the text.
 */
#include <gtest/gtest.h>

#include "app/models/character_limit.h"

namespace pictavo {
namespace {

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");                  // 2 units
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");   // 4 units
const QString kThumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");  // with a skin tone
const QString kAccented = QStringLiteral("e\u0301");  // e + combining acute

TEST(CharacterLimitTest, CountsWhatTheUserSeesAsOneCharacter) {
    struct Case {
        QString text;
        qsizetype characters;
    };
    // The mixed row is 1 + 2 + 4 + 2 + 1 = 10 units but 5 characters. In a run of flags the
    // indicators pair up from the left, so three flags stay three.
    const std::vector<Case> cases = {
        {QString(), 0},
        {QStringLiteral("Ada"), 3},
        {kSmile, 1},
        {kFlag, 1},
        {kThumb, 1},
        {kAccented, 1},
        {QStringLiteral("a") + kSmile + kFlag + kAccented + QStringLiteral("z"), 5},
        {kSmile.repeated(32), 32},
        {kFlag.repeated(3), 3},
        {QStringLiteral("a") + kFlag.repeated(3), 4},
        {QStringLiteral("a") + kFlag + kFlag.left(2), 3},  // a lone indicator is one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countCharacters(c.text), c.characters) << c.text.toStdString();
    }
}

TEST(CharacterLimitTest, CutsWholeCharactersJustBeforeTheCursor) {
    struct Case {
        const char* name;
        QString text;
        qsizetype cursor;
        qsizetype limit;
        QString kept;
        qsizetype keptCursor;
    };
    const QString a31(31, QLatin1Char('a'));
    // In the paste row 6 characters exceed the limit of 4 by two, so both flags go and the cursor
    // moves from 10 to 10 - 8 = 2. With "abcdef" and the cursor at 1, three must go: "a" is the
    // only one before the cursor, so "e" and "f" follow from the end.
    const std::vector<Case> cases = {
        {"fits", QStringLiteral("abc"), 3, 3, QStringLiteral("abc"), 3},
        {"typed past the end", QStringLiteral("abcd"), 4, 3, QStringLiteral("abc"), 3},
        {"an emoji in the last place", a31 + kSmile, 33, 32, a31 + kSmile, 33},
        {"an emoji after a full name", a31 + QStringLiteral("a") + kSmile, 34, 32,
         a31 + QStringLiteral("a"), 32},
        {"a paste in the middle keeps the tail",
         QStringLiteral("ab") + kFlag + kFlag + QStringLiteral("cd"), 10, 4,
         QStringLiteral("ab") + QStringLiteral("cd"), 2},
        {"part of a paste fits", QStringLiteral("x") + kSmile + kSmile + kSmile, 7, 3,
         QStringLiteral("x") + kSmile + kSmile, 5},
        {"a cursor inside a character never splits it", kThumb + kThumb, 2, 1, kThumb, 0},
        {"too little before the cursor cuts the end", QStringLiteral("abcdef"), 1, 3,
         QStringLiteral("bcd"), 0},
        {"accents stay with their letter", kAccented + kAccented + kAccented, 6, 2,
         kAccented + kAccented, 4},
    };
    for (const Case& c : cases) {
        const LimitedText limited = limitCharacters(c.text, c.cursor, c.limit);
        EXPECT_EQ(limited.text, c.kept) << c.name;
        EXPECT_EQ(limited.cursor, c.keptCursor) << c.name;
        // Checks the promise itself, independently of the expected text in the row.
        EXPECT_LE(countCharacters(limited.text), c.limit) << c.name;
    }
}

}  // namespace
}  // namespace pictavo
