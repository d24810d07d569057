#pragma once

#include <functional>

#include <QStringList>
#include <QWidget>

#include "app/components/base/themed.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// Plain text in one style, line below line at the style's line height, each line centred or
// left-aligned. Without wrapping a line wider than the widget is cut with an ellipsis; with
// wrapping the lines break between words to fit the width, and the height follows the width.
class TextBlock : public ThemedWidget {
    Q_OBJECT

public:
    // The style is asked again whenever the palette changes, so colours follow the theme.
    using StyleFor = std::function<TextStyle(const PictavoPalette&)>;

    struct Options {
        Qt::Alignment alignment = Qt::AlignHCenter;
        bool wrap = false;
    };

    TextBlock(const PictavoPalette& palette, QStringList lines, StyleFor style,
              QWidget* parent = nullptr);
    TextBlock(const PictavoPalette& palette, QStringList lines, StyleFor style, Options options,
              QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    const QStringList& lines() const { return lines_; }
    TextStyle style() const { return styleFor_(pictavoPalette()); }
    // The lines as painted at `width` (cut or broken).
    QStringList shownLines(int width) const;
    QStringList shownLines() const { return shownLines(this->width()); }
    double lineHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return options_.wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int heightOf(int lineCount) const;

    QStringList lines_;
    StyleFor styleFor_;
    Options options_;
};

}  // namespace pictavo
