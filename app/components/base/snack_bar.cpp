/*
 * Shows a message over the bottom of the parent widget and hides it again through a scheduler
 * callback. An event filter on the parent keeps the visible bar in place and on top.
 */
#include "app/components/base/snack_bar.h"

#include <QEvent>

namespace pictavo {

SnackBar::SnackBar(Scheduler& scheduler, QWidget& parent) : QLabel(&parent), scheduler_(scheduler) {
    // Messages quote what servers and files say: shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(14);
    setStyleSheet(QStringLiteral(
        "background: #323232; color: #FFFFFF; border-radius: 4px; font-size: 14px;"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    parent.installEventFilter(this);
}

void SnackBar::showMessage(const std::string& message) {
    setText(QString::fromStdString(message));
    place();
    show();
    raise();
    hide_ = scheduler_.callAfter(kShownFor, [this] { hide(); });
}

void SnackBar::place() {
    const QWidget* area = parentWidget();
    // Leaves 12 px at each side up to 560 px: a parent 400 px wide gives 376, one 1000 px wide
    // gives 560. Below 124 px the floor of 100 takes over.
    const int width = std::min(area->width() - 24, 560);
    setFixedWidth(std::max(width, 100));
    // The width has to be fixed first, since the height of wrapped text depends on it and move()
    // needs that height.
    adjustSize();
    move((area->width() - this->width()) / 2, area->height() - height() - 12);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    // A child added later would be stacked above the bar, hence the raise on ChildAdded.
    if (watched == parentWidget() && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        place();
        raise();
    }
    return QLabel::eventFilter(watched, event);
}

}  // namespace pictavo
