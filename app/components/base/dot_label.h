#pragma once

#include <QString>
#include <QWidget>

#include "app/components/base/themed.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// A 6 × 6 dot, 8 px, then one line of text, both in one palette colour; the text in the `eyebrow`
// style (the profile's "NOT SIGNED IN").
class DotLabel : public ThemedWidget {
    Q_OBJECT

public:
    DotLabel(const PictavoPalette& palette, QString text, PaletteRole color,
             QWidget* parent = nullptr);

    static constexpr double kDotSize = 6;
    static constexpr double kGap = 8;

    const QString& text() const { return text_; }
    TextStyle textStyle() const;
    QColor color() const { return colorFor(pictavoPalette(), color_); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
    PaletteRole color_;
};

}  // namespace pictavo
