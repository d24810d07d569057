/*
 * Stacks a background, a body set as its child and a top bar inside that body, and passes palette
 * and animation changes down from the background as the root. Subclasses fill body() and override
 * layoutBody() to place what they put there. The back button runs whichever action is stored at
 * the moment of the click, or nothing if that is empty.
 */
#include "app/screens/back_screen.h"

#include <algorithm>

#include "app/components/buttons/icon_button.h"
#include "app/components/glass/app_window_bar.h"
#include "app/components/glass/liquid_background.h"
#include "app/theme/icons.h"

namespace pictavo {

BackScreen::BackScreen(const PictavoPalette& palette, const QString& title,
                       std::function<void()> onBack, QWidget* parent)
    : ThemedWidget(palette, parent), onBack_(std::move(onBack)) {
    setAttribute(Qt::WA_TranslucentBackground);
    background_ = new LiquidBackground(pictavoPalette(), this);
    body_ = new QWidget;
    body_->setAttribute(Qt::WA_TranslucentBackground);
    background_->setChild(body_);

    bar_ = new AppWindowBar(pictavoPalette(),
                            AppWindowBar::Options{.title = title, .showBrand = false}, body_);
    back_ =
        new IconButton(pictavoPalette(), IconButton::Options{.icon = icons::arrowBack,
                                                             .iconSize = kBackIconSize,
                                                             .color = PaletteRole::textMuted,
                                                             .tooltip = QStringLiteral("Back")});
    back_->setObjectName(QStringLiteral("backButton"));
    // The action may be replaced while it runs (the owner rebuilds the screen on the way back).
    back_->setOnTap([this] {
        if (onBack_) {
            const std::function<void()> action = onBack_;
            action();
        }
    });
    bar_->setLeading(back_);
}

BackScreen::~BackScreen() = default;

void BackScreen::setOnBack(std::function<void()> onBack) {
    onBack_ = std::move(onBack);
}

// The content is laid out here as well, so layoutBody() must cope with being called when the size
// has not changed.
void BackScreen::paletteChanged() {
    applyPictavoPalette(background_, pictavoPalette());
    layoutBody();
}

void BackScreen::setAnimationsEnabled(bool enabled) {
    setAnimationsEnabledIn(background_, enabled);
}

bool BackScreen::isAnimating() const {
    return anyAnimating(background_);
}

// In a 480 x 460 window the area is 424 x 388 at (28, 60), so a card that wants 300 x 200 lands at
// (28 + 62, 60 + 94) = (90, 154). In a window smaller than the margins the card's size becomes 0,
// not negative.
void BackScreen::placeCard(QWidget* card) const {
    const QRect area = rect().adjusted(kMarginLeft, kMarginTop, -kMarginRight, -kMarginBottom);
    const QSize wanted = effectiveSizeHint(card);
    const QSize size(std::min(wanted.width(), std::max(0, area.width())),
                     std::min(wanted.height(), std::max(0, area.height())));
    card->setGeometry(QRect(QPoint(area.left() + (area.width() - size.width()) / 2,
                                   area.top() + (area.height() - size.height()) / 2),
                            size));
}

void BackScreen::resizeEvent(QResizeEvent* e) {
    background_->setGeometry(rect());
    bar_->setGeometry(0, 0, width(), AppWindowBar::kHeight);
    layoutBody();
    // The bar was the body's first child, so content that a subclass adds later would lie over it.
    // Raising it after each layout keeps it on top.
    bar_->raise();
    QWidget::resizeEvent(e);
}

}  // namespace pictavo
