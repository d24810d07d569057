/*
 * Assembles the home view and forwards to its parts. A background holds a body widget, which
 * carries the glass card with the HomeCard column and, above it, the top bar with two icon
 * buttons. Presses reach the owner through wire(), which gives the controls small wrappers that
 * look up the matching member of actions_ at the moment of the press. The setters for actions,
 * label, registration and palette end in placeCard(), because each of them can change the size the
 * card asks for.
 */
#include "app/screens/home_screen.h"

#include <algorithm>

#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/buttons/text_link_button.h"
#include "app/components/glass/app_window_bar.h"
#include "app/components/glass/glass_container.h"
#include "app/components/glass/liquid_background.h"
#include "app/screens/home_card.h"
#include "app/screens/home_screen_parts.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

constexpr double kCardRadius = 20;

// Runs an action that may be replaced while it runs.
std::function<void()> call(const std::function<void()>* slot) {
    // Captures the address of the slot, not its content, so the slot must outlive the control that
    // holds the wrapper. Here the slots are members of actions_, whose addresses stay the same
    // when setActions() assigns new values.
    return [slot] {
        if (*slot) {
            // The copy keeps the callable and its captures alive if the action calls setActions()
            // and so overwrites `*slot` while it is still running. `slot` is not read again after
            // the call starts.
            const std::function<void()> action = *slot;
            action();
        }
    };
}

}  // namespace

HomeScreen::HomeScreen(const PictavoPalette& palette, const QString& shortcutLabel,
                       bool shortcutRegistered, Actions actions, QWidget* parent)
    : ThemedWidget(palette, parent), actions_(std::move(actions)) {
    setAttribute(Qt::WA_TranslucentBackground);

    background_ = new LiquidBackground(pictavoPalette(), this);
    background_->setObjectName(QStringLiteral("homeBackground"));
    // The body fills the background and extends behind the translucent top bar.
    body_ = new QWidget;
    body_->setAttribute(Qt::WA_TranslucentBackground);
    background_->setChild(body_);

    card_ = new GlassContainer(
        pictavoPalette(), GlassContainer::Options{.radius = kCardRadius, .inset = std::nullopt},
        body_);
    card_->setObjectName(QStringLiteral("homeCard"));
    // Created without a parent; setChild() below hands it to the card.
    content_ = new home::HomeCard(pictavoPalette(), shortcutLabel, shortcutRegistered);
    card_->setChild(content_);

    // Created after the card under the same parent, so it is stacked above it.
    bar_ = new AppWindowBar(pictavoPalette(),
                            AppWindowBar::Options{.title = QString(), .showBrand = true}, body_);
    bar_->setObjectName(QStringLiteral("homeBar"));
    about_ =
        new IconButton(pictavoPalette(), IconButton::Options{.icon = icons::info,
                                                             .iconSize = 20,
                                                             .color = PaletteRole::textMuted,
                                                             .tooltip = QStringLiteral("About")});
    about_->setObjectName(QStringLiteral("aboutButton"));
    profile_ =
        new IconButton(pictavoPalette(), IconButton::Options{.icon = icons::accountCircle,
                                                             .iconSize = 22,
                                                             .color = PaletteRole::accent,
                                                             .tooltip = QStringLiteral("Profile")});
    profile_->setObjectName(QStringLiteral("profileButton"));
    bar_->setActions({about_, profile_});

    // Needs the two icon buttons, the card and its content to exist, as it sets their handlers and
    // then places the card.
    wire();
    // Gives the initial 480 × 460. While the widget is not yet visible, Qt holds the resize event
    // back until it is shown, and resizeEvent() then sets the final geometry.
    resize(sizeHint());
}

HomeScreen::~HomeScreen() = default;

void HomeScreen::wire() {
    // An empty action is passed on as nullptr instead of being wrapped, because a wrapper is
    // itself a non-empty function.
    about_->setOnTap(actions_.onAbout ? call(&actions_.onAbout) : nullptr);
    profile_->setOnTap(actions_.onProfile ? call(&actions_.onProfile) : nullptr);
    content_->setOnCapture(actions_.onCapture ? call(&actions_.onCapture) : nullptr);
    // The null case matters most here: HomeCard shows the record button for any non-empty
    // function, so wrapping an empty onRecord would bring up a button that does nothing.
    content_->setOnRecord(actions_.onRecord ? call(&actions_.onRecord) : nullptr);
    content_->setOnChangeShortcut(actions_.onChangeShortcut ? call(&actions_.onChangeShortcut)
                                                            : nullptr);
    content_->setOnMinimize(actions_.onMinimize ? call(&actions_.onMinimize) : nullptr);
    content_->setOnQuit(actions_.onQuit ? call(&actions_.onQuit) : nullptr);
    placeCard();
}

void HomeScreen::setActions(Actions actions) {
    actions_ = std::move(actions);
    // Wiring is repeated although the wrappers would find the new values themselves: an action may
    // have turned from empty to set or back.
    wire();
}

void HomeScreen::setShortcutLabel(const QString& label) {
    content_->setShortcutLabel(label);
    placeCard();
}

void HomeScreen::setShortcutRegistered(bool registered) {
    content_->setShortcutRegistered(registered);
    placeCard();
}

QString HomeScreen::shortcutLabel() const {
    // Read back from the chip, which holds the only copy of the label on this screen.
    return content_->chip()->shortcutLabel();
}

bool HomeScreen::shortcutRegistered() const {
    return content_->chip()->registered();
}

void HomeScreen::paletteChanged() {
    // Everything at once: background, bar (with its actions), card and its content.
    const PictavoPalette& palette = pictavoPalette();
    background_->setPictavoPalette(palette);
    bar_->setPictavoPalette(palette);
    card_->setPictavoPalette(palette);
    content_->setPictavoPalette(palette);
    placeCard();
}

void HomeScreen::setAnimationsEnabled(bool enabled) {
    // The search is recursive, so it also reaches the controls nested inside the card and the bar.
    // It does not return this widget, so the call cannot recurse into itself.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (auto* component = dynamic_cast<LookComponent*>(child)) {
            component->setAnimationsEnabled(enabled);
        }
    }
}

bool HomeScreen::isAnimating() const {
    for (const QWidget* child : findChildren<QWidget*>()) {
        if (const auto* component = dynamic_cast<const LookComponent*>(child)) {
            if (component->isAnimating()) {
                return true;
            }
        }
    }
    return false;
}

PillButton* HomeScreen::captureButton() const {
    return content_->captureButton();
}

PillButton* HomeScreen::recordButton() const {
    // HomeCard creates the record button in any case and merely hides it, so a hidden one is
    // reported as nullptr.
    return content_->recordButton()->isHidden() ? nullptr : content_->recordButton();
}

home::ShortcutChip* HomeScreen::shortcutChip() const {
    return content_->chip();
}

IconButton* HomeScreen::changeShortcutButton() const {
    return content_->changeShortcutButton();
}

TextLinkButton* HomeScreen::minimizeLink() const {
    return content_->minimizeLink();
}

TextLinkButton* HomeScreen::quitLink() const {
    return content_->quitLink();
}

void HomeScreen::resizeEvent(QResizeEvent* e) {
    background_->setGeometry(rect());
    bar_->setGeometry(0, 0, width(), AppWindowBar::kHeight);
    placeCard();
    QWidget::resizeEvent(e);
}

void HomeScreen::placeCard() {
    // Centred in the window less the outer margin, as large as the column needs (at most the
    // area).
    const QRect area = rect().adjusted(kMarginLeft, kMarginTop, -kMarginRight, -kMarginBottom);
    // Asked anew on each call, since the label, the registration state and the record button all
    // affect it.
    const QSize wanted = card_->sizeHint();
    // The inner max() keeps the size from going negative in a window smaller than its margins.
    // Example at 480 × 460: the area is 424 × 388 from (28, 60), so a card wanting 300 × 340 gets
    // it in full and lands at (28 + 62, 60 + 24) = (90, 84).
    const QSize size(std::min(wanted.width(), std::max(0, area.width())),
                     std::min(wanted.height(), std::max(0, area.height())));
    card_->setGeometry(QRect(QPoint(area.left() + (area.width() - size.width()) / 2,
                                    area.top() + (area.height() - size.height()) / 2),
                             size));
}

}  // namespace pictavo
