#pragma once

#include <vector>

#include <QMargins>
#include <QString>
#include <QWidget>

#include "app/components/base/themed.h"
#include "app/theme/text_runs.h"

// The pieces of the home screen's card that only the home screen uses.
namespace pictavo::home {

// The status line: a 6 × 6 `accent` dot in the `glow` of `accent` (alpha 0.8, blur 8), 8 px, then
// the text in the `eyebrow` style. The glow reaches beyond the line: the widget is larger than
// the line by glowMargins(); place it with setLineGeometry().
class StatusLine : public ThemedWidget {
    Q_OBJECT

public:
    StatusLine(const PictavoPalette& palette, QString text, QWidget* parent = nullptr);

    QSize lineSize() const;
    QMargins glowMargins() const;
    void setLineGeometry(const QRect& line);

    static constexpr double kDotSize = 6;
    static constexpr double kGap = 8;
    static constexpr double kGlowAlpha = 0.8;
    static constexpr double kGlowBlur = 8;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
};

// The headline "Ready to capture.": "Outfit" 26, weight 700, letter spacing -0.3, line height 1.15;
// the first run in `textPrimary` (white in dark), the second painted with the brand gradient over
// a fixed 110 × 30 box at the text's origin.
class Headline : public ThemedWidget {
    Q_OBJECT

public:
    explicit Headline(const PictavoPalette& palette, QWidget* parent = nullptr);

    static std::vector<TextRun> runs(const PictavoPalette& palette);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The shortcut chip in its two looks (registered, or held by another program).
class ShortcutChip : public ThemedWidget {
    Q_OBJECT

public:
    ShortcutChip(const PictavoPalette& palette, QString shortcutLabel, bool registered,
                 QWidget* parent = nullptr);

    void setShortcutLabel(const QString& label);
    void setRegistered(bool registered);
    const QString& shortcutLabel() const { return label_; }
    bool registered() const { return registered_; }

    // The chip's warning colour: 0xFFA35F00 in the light variant, 0xFFFFB454 in the dark one.
    static QColor warningColor(const PictavoPalette& palette);
    static constexpr QRgb kLightWarning = 0xFFA35F00;
    static constexpr QRgb kDarkWarning = 0xFFFFB454;
    static constexpr int kPaddingH = 14;
    static constexpr int kPaddingV = 7;
    static constexpr double kIconSize = 14;
    static constexpr double kIconGap = 6;

    QColor fillColor() const;
    QColor borderColor() const;
    QColor labelColor() const;
    QString caption() const;
    std::vector<TextRun> runs() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void changed();

    QString label_;
    bool registered_;
};

}  // namespace pictavo::home
