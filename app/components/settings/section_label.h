#pragma once

#include <QWidget>

#include "app/components/base/themed.h"

namespace pictavo {

// The heading above a group of settings: 4 px in, the icon (14, `accent`), 8 px, the text in the
// eyebrow style.
class SectionLabel : public ThemedWidget {
    Q_OBJECT

public:
    SectionLabel(const PictavoPalette& palette, QString text, char16_t icon,
                 QWidget* parent = nullptr);

    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
    char16_t icon_;
};

}  // namespace pictavo
