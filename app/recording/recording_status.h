#pragma once

#include <QColor>
#include <QWidget>

#include "app/components/base/themed.h"

namespace pictavo {

// The status dot and one line of text beside it, cut with an ellipsis when it does not fit.
class RecordingStatus : public ThemedWidget {
    Q_OBJECT

public:
    explicit RecordingStatus(const PictavoPalette& palette, QWidget* parent = nullptr);

    // An invalid colour paints the dot in the palette's muted text colour.
    void show(QColor dot, const QString& text);
    QColor dotColor() const;
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor dot_;
    QString text_;
};

}  // namespace pictavo
