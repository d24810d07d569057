#pragma once

#include <QString>

namespace pictavo {

// Characters as the user sees them: a letter with its accents, an emoji with its skin tone or a
// flag is one, however many UTF-16 units or code points it takes.
qsizetype countCharacters(const QString& text);

struct LimitedText {
    QString text;
    qsizetype cursor = 0;
};

// `text` cut to at most `limit` characters. The characters taken out are those just before
// `cursor`, where the last typing or pasting ended, so an insertion that does not fit is cut
// and the rest of the text stays; only whole characters are ever taken out.
LimitedText limitCharacters(const QString& text, qsizetype cursor, qsizetype limit);

}  // namespace pictavo
