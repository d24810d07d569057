#pragma once

#include <QWidget>

#include "app/components/base/themed.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// One line of text in a palette role that takes whatever width it is given and cuts the text
// with an ellipsis where it does not fit (a path in a narrow row).
class ElidedLabel : public ThemedWidget {
    Q_OBJECT

public:
    ElidedLabel(const PictavoPalette& palette, PaletteRole role, TextStyle style,
                QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // What fits in the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    PaletteRole role_;
    TextStyle style_;
    QString text_;
};

}  // namespace pictavo
