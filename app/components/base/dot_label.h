#pragma once

#include <QString>
#include <QWidget>

#include "app/components/base/look_component.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// A 6 × 6 dot, 8 px, then one line of text, both in one palette colour; the text in the `eyebrow`
// style (the profile's "NOT SIGNED IN").
class DotLabel : public QWidget, public LookComponent {
    Q_OBJECT

public:
    DotLabel(const PictavoPalette& palette, QString text, PaletteRole color,
             QWidget* parent = nullptr);

    static constexpr double kDotSize = 6;
    static constexpr double kGap = 8;

    const QString& text() const { return text_; }
    TextStyle textStyle() const;
    QColor color() const { return colorFor(palette_, color_); }

    void setPictavoPalette(const PictavoPalette& palette) override;
    const PictavoPalette& pictavoPalette() const override { return palette_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    PictavoPalette palette_;
    QString text_;
    PaletteRole color_;
};

}  // namespace pictavo
