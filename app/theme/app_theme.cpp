#include "app/theme/app_theme.h"

#include <QApplication>
#include <QToolTip>

#include "app/theme/tooltip_shape.h"

namespace pictavo {
namespace {

QString hex(const QColor& c) {
    return c.name(QColor::HexArgb);
}

QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

QPalette makeQPalette(const PictavoPalette& p, const QColor& onPrimary) {
    QPalette q;
    const QColor background = p.background();
    const QColor surface = p.surface();
    const QColor text = p.textPrimary();
    const QColor muted = p.textMuted();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        q.setColor(group, QPalette::Window, background);
        q.setColor(group, QPalette::WindowText, text);
        q.setColor(group, QPalette::Base, surface);
        q.setColor(group, QPalette::AlternateBase, background);
        q.setColor(group, QPalette::Text, text);
        q.setColor(group, QPalette::Button, surface);
        q.setColor(group, QPalette::ButtonText, text);
        q.setColor(group, QPalette::BrightText, Qt::white);
        q.setColor(group, QPalette::Highlight, PictavoPalette::brandPrimary());
        q.setColor(group, QPalette::HighlightedText, onPrimary);
        q.setColor(group, QPalette::ToolTipBase, surface);
        q.setColor(group, QPalette::ToolTipText, text);
        q.setColor(group, QPalette::PlaceholderText, muted);
        q.setColor(group, QPalette::Link, p.accent());
        q.setColor(group, QPalette::LinkVisited, p.accent());
        q.setColor(group, QPalette::Light, p.isLight() ? Qt::white : surface.lighter(140));
        q.setColor(group, QPalette::Midlight, p.isLight() ? background : surface.lighter(120));
        q.setColor(group, QPalette::Mid, muted);
        q.setColor(group, QPalette::Dark, p.isLight() ? muted : Qt::black);
        q.setColor(group, QPalette::Shadow, Qt::black);
    }
    q.setColor(QPalette::Disabled, QPalette::Window, background);
    q.setColor(QPalette::Disabled, QPalette::Base, surface);
    q.setColor(QPalette::Disabled, QPalette::Button, surface);
    q.setColor(QPalette::Disabled, QPalette::Highlight, p.outline());
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::HighlightedText, QPalette::PlaceholderText}) {
        q.setColor(QPalette::Disabled, role, withOpacity(text, 0.38));
    }
    return q;
}

QString makeStyleSheet(const PictavoPalette& p, const QColor& onPrimary) {
    const QString surface = hex(p.surface());
    const QString text = hex(p.textPrimary());
    const QString muted = hex(p.textMuted());
    const QString accent = hex(p.accent());
    const QString hairline = hex(p.hairline());
    const QString subtle = hex(p.subtleFill());
    const QString outline = hex(p.outline());
    const QString selected = hex(p.selectedFill());
    const QString primary = hex(PictavoPalette::brandPrimary());
    const QString secondary = hex(PictavoPalette::brandSecondary());
    const QString overlay = hex(withOpacity(PictavoPalette::brandSecondary(), 0.15));
    QString css;
    // Filled buttons (step 4) and text buttons (step 5): stadium shapes, "Urbanist" 600.
    css += QStringLiteral(
               "QPushButton[pictavoRole=\"filled\"] { background-color: %1; color: %2;"
               " border: none; border-radius: 18px; min-height: 36px; padding: 0 24px;"
               " font-family: Urbanist; font-weight: 600; }"
               "QPushButton[pictavoRole=\"filled\"]:hover { background-color: %3; }"
               "QPushButton[pictavoRole=\"filled\"]:disabled { background-color: %4; color: %5; }"
               "QPushButton[pictavoRole=\"text\"] { background: transparent; color: %6;"
               " border: none; border-radius: 18px; min-height: 36px; padding: 0 12px;"
               " font-family: Urbanist; font-weight: 600; }"
               "QPushButton[pictavoRole=\"text\"]:hover { background-color: %7; }")
               .arg(primary, hex(onPrimary), hex(PictavoPalette::brandPrimary().lighter(108)),
                    outline, muted, accent, selected);
    // Dialogs (step 6): `surface` with a hairline border.
    css += QStringLiteral("QDialog { background-color: %1; border: 1px solid %2; }")
               .arg(surface, hairline);
    // Radio buttons (step 8).
    css += QStringLiteral(
               "QRadioButton::indicator { width: 16px; height: 16px; border-radius: 10px;"
               " border: 2px solid %1; background: transparent; }"
               "QRadioButton::indicator:checked { border: 2px solid %2; background-color:"
               " qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %2,"
               " stop:0.55 %2, stop:0.6 transparent); }")
               .arg(muted, accent);
    // Sliders (step 9).
    css += QStringLiteral(
               "QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
               "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
               "QSlider::handle:horizontal { width: 20px; height: 20px; margin: -8px 0;"
               " border-radius: 10px; background: %2; }"
               "QSlider::handle:horizontal:hover { border: 6px solid %3; margin: -14px -6px; "
               " border-radius: 16px; }")
               .arg(subtle, secondary, overlay);
    // Dividers (step 10), progress indicators (step 11).
    css += QStringLiteral(
               "QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: %1; background: %1;"
               " border: none; max-height: 1px; }"
               "QProgressBar { background: %2; border: none; border-radius: 2px; max-height: 4px;"
               " color: transparent; }"
               "QProgressBar::chunk { background: %3; border-radius: 2px; }")
               .arg(hairline, subtle, accent);
    // Tooltips (step 12): a pill of `surface` with a hairline border, "Urbanist" 12.
    css += QStringLiteral(
               "QToolTip { background-color: %1; color: %2; border: 1px solid %3;"
               " border-radius: 12px; padding: 4px 10px; font-family: Urbanist; font-size: 12px; }")
               .arg(surface, text, hairline);
    // Menus: the `surface` fill, radius 12, the selected fill behind the current item.
    css += QStringLiteral(
               "QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
               " padding: 6px; font-family: Urbanist; font-size: 13px; }"
               "QMenu::item { padding: 6px 14px; border-radius: 8px; }"
               "QMenu::item:selected { background-color: %4; }"
               "QMenu::item:disabled { color: %5; }"
               "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }")
               .arg(surface, text, hairline, selected, muted);
    // Thin scroll bars that stay out of the glass look.
    css +=
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
            "QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"
            "QScrollBar:horizontal { background: transparent; height: 8px; margin: 2px; }"
            "QScrollBar::handle:horizontal { background: %1; border-radius: 2px; min-width: 24px; }"
            "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
            "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; "
            "}")
            .arg(outline);
    return css;
}

}  // namespace

QColor AppTheme::switchThumb(bool selected) const {
    return selected ? PictavoPalette::brandSecondary() : palette.textMuted();
}

QColor AppTheme::switchTrack(bool selected) const {
    return selected ? withOpacity(PictavoPalette::brandPrimary(), 0.4) : palette.subtleFill();
}

QColor AppTheme::switchTrackOutline(bool selected) const {
    return selected ? QColor(Qt::transparent) : palette.outline();
}

AppTheme buildAppTheme(Brightness brightness) {
    AppTheme theme;
    theme.brightness = brightness;
    theme.palette =
        brightness == Brightness::dark ? PictavoPalette::dark() : PictavoPalette::light();
    const PictavoPalette& p = theme.palette;
    theme.filledButtonForeground = p.isLight() ? QColor(Qt::white) : PictavoPalette::brandInk();
    theme.qpalette = makeQPalette(p, theme.filledButtonForeground);

    theme.baseFont = QFont(kBaseFamily);
    theme.baseFont.setPixelSize(14);
    theme.baseFont.setHintingPreference(QFont::PreferNoHinting);

    theme.titleLarge =
        TextStyle{.family = kDisplayFamily, .size = 22, .weight = 700, .color = p.textPrimary()};
    theme.titleMedium =
        TextStyle{.family = kDisplayFamily, .size = 16, .weight = 600, .color = p.textPrimary()};
    theme.dialogTitle =
        TextStyle{.family = kDisplayFamily, .size = 18, .weight = 700, .color = p.textPrimary()};
    theme.tooltip = TextStyle{.family = kBaseFamily, .size = 12, .color = p.textPrimary()};
    theme.styleSheet = makeStyleSheet(p, theme.filledButtonForeground);
    return theme;
}

void applyAppTheme(const AppTheme& theme) {
    QApplication::setPalette(theme.qpalette);
    QToolTip::setPalette(theme.qpalette);
    QApplication::setFont(theme.baseFont);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setStyleSheet(theme.styleSheet);
        TooltipShape::installOn(*app);
    }
}

}  // namespace pictavo
