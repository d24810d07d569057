#pragma once

#include <QString>
#include <QWidget>

#include "app/components/base/themed.h"

namespace pictavo {

class TextBlock;

// One tip of the help screen: a size-17 `accent` icon, 12 px, then the text (size 13,
// `textPrimary`) over the rest of the width, broken between words when it does not fit; 9 px
// above and below.
class HelpTip : public ThemedWidget {
    Q_OBJECT

public:
    HelpTip(const PictavoPalette& palette, char16_t icon, const QString& text,
            QWidget* parent = nullptr);

    static constexpr double kIconSize = 17;
    static constexpr int kGap = 12;
    static constexpr int kPaddingV = 9;

    void setText(const QString& text);
    QString text() const;
    char16_t icon() const { return icon_; }
    TextBlock* textBlock() const { return text_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paletteChanged() override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int textLeft() const;

    char16_t icon_;
    TextBlock* text_ = nullptr;
};

}  // namespace pictavo
