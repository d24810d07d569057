/*
 * Puts a HelpList into a scroll area that covers the whole window and passes shortcut changes on
 * to it. The list's own top margin, not the scroll area's position, keeps the first heading clear
 * of the bar, so the tips can scroll beneath it. The scroll bar's colour is written into a style
 * sheet as text, so the sheet has to be built again whenever the palette changes.
 */
#include "app/screens/help_screen.h"

#include <QScrollArea>
#include <QScrollBar>

#include "app/screens/help_list.h"

namespace pictavo {

HelpScreen::HelpScreen(const PictavoPalette& palette, const QString& shortcutLabel,
                       std::function<void()> onBack,
                       std::optional<RecordingShortcuts> recordingShortcuts, QWidget* parent)
    : BackScreen(palette, QStringLiteral("Help"), std::move(onBack), parent) {
    scroller_ = new QScrollArea(body());
    scroller_->setObjectName(QStringLiteral("helpScroller"));
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setAttribute(Qt::WA_TranslucentBackground);
    // The viewport is a widget of its own inside the scroll area, and filling it would cover the
    // background behind the tips.
    scroller_->viewport()->setAutoFillBackground(false);
    // Makes the list follow the viewport's width, so its text wraps to fit and the missing
    // horizontal bar is not needed.
    scroller_->setWidgetResizable(true);
    list_ = new HelpList(palette, shortcutLabel, recordingShortcuts);
    list_->setObjectName(QStringLiteral("helpList"));
    // The scroll area owns the list from here on.
    scroller_->setWidget(list_);
    styleScrollBar();
    resize(sizeHint());
}

HelpScreen::~HelpScreen() = default;

void HelpScreen::setShortcutLabel(const QString& shortcutLabel) {
    list_->setShortcutLabel(shortcutLabel);
}

void HelpScreen::setRecordingShortcuts(
    const std::optional<RecordingShortcuts>& recordingShortcuts) {
    list_->setRecordingShortcuts(recordingShortcuts);
}

void HelpScreen::paletteChanged() {
    BackScreen::paletteChanged();
    styleScrollBar();
}

void HelpScreen::styleScrollBar() {
    // A slim bar over the glass instead of the platform's trough.
    const QString handle = pictavoPalette().outline().name(QColor::HexArgb);
    // HexArgb keeps the outline colour's alpha in the sheet. The 50px top margin starts the scroll
    // bar lower down, since the scroll area itself reaches up to the window's top edge.
    scroller_->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 50px "
                       "2px 2px 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                       " min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: transparent; }")
            .arg(handle));
}

void HelpScreen::layoutBody() {
    scroller_->setGeometry(rect());
}

}  // namespace pictavo
