#include "app/models/character_limit.h"

#include <algorithm>
#include <vector>

#include <QTextBoundaryFinder>

namespace pictavo {
namespace {

constexpr char32_t kFirstRegionalIndicator = 0x1F1E6;
constexpr char32_t kLastRegionalIndicator = 0x1F1FF;

// The code point that starts at `at`; a lone surrogate stands for itself.
char32_t codePointAt(const QString& text, qsizetype at) {
    const QChar unit = text.at(at);
    if (unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        return QChar::surrogateToUcs4(unit, text.at(at + 1));
    }
    return unit.unicode();
}

bool isRegionalIndicator(char32_t codePoint) {
    return codePoint >= kFirstRegionalIndicator && codePoint <= kLastRegionalIndicator;
}

// Where characters begin and end, 0 and the text's size included. Qt pairs the regional
// indicators of a flag only at the start of a text; after anything else it splits every flag in
// two, so the pairs are made here: a flag is two indicators counted from the first of a run.
std::vector<qsizetype> characterBoundaries(const QString& text) {
    std::vector<qsizetype> boundaries{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int indicators = 0;  // regional indicators in a row up to the boundary looked at
    qsizetype start = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        if (!isRegionalIndicator(codePointAt(text, start))) {
            indicators = 0;
        }
        for (qsizetype unit = start; unit < at; ++unit) {
            indicators += isRegionalIndicator(codePointAt(text, unit)) ? 1 : 0;
        }
        start = at;
        const bool insideFlag =
            indicators % 2 == 1 && at < text.size() && isRegionalIndicator(codePointAt(text, at));
        if (!insideFlag) {
            boundaries.push_back(at);
        }
    }
    return boundaries;
}

}  // namespace

qsizetype countCharacters(const QString& text) {
    return static_cast<qsizetype>(characterBoundaries(text).size()) - 1;
}

LimitedText limitCharacters(const QString& text, qsizetype cursor, qsizetype limit) {
    const std::vector<qsizetype> boundaries = characterBoundaries(text);
    qsizetype excess =
        static_cast<qsizetype>(boundaries.size()) - 1 - std::max<qsizetype>(limit, 0);
    if (excess <= 0) {
        return {text, cursor};
    }
    // Never split the character the cursor stands in: its end counts.
    const auto end = std::lower_bound(boundaries.begin(), boundaries.end(),
                                      std::clamp<qsizetype>(cursor, 0, text.size()));
    const qsizetype before = end - boundaries.begin();
    const qsizetype taken = std::min(excess, before);
    const qsizetype from = boundaries[static_cast<std::size_t>(before - taken)];
    QString kept = text.left(from) + text.mid(*end);
    excess -= taken;
    if (excess > 0) {
        // Fewer characters before the cursor than must go: the rest goes from the end.
        const LimitedText rest = limitCharacters(kept, kept.size(), limit);
        return {rest.text, std::min(from, rest.text.size())};
    }
    return {std::move(kept), from};
}

}  // namespace pictavo
