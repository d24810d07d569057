/*
 * Stacks the avatar, name row, sign-in state, explanation and sign-in button in a centred column
 * on a card. Renaming goes round through the owner: the edit button starts rename(), which awaits
 * `askName_` and passes the answer to `onRename`, and the name line changes only when
 * setDisplayName() is called. Both the sign-in and rename callbacks are copied before they run, so
 * they may destroy the screen.
 */
#include "app/screens/profile_screen.h"

#include <QHBoxLayout>
#include <QPointer>

#include "app/components/base/centred_column.h"
#include "app/components/base/dot_label.h"
#include "app/components/base/text_block.h"
#include "app/components/brand/avatar.h"
#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/glass/glass_container.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

// Each gap is handed to addItem() with the item that follows it: kGapAfterAvatar goes in with the
// name row.
constexpr int kGapAfterAvatar = 16;
constexpr int kGapAfterName = 6;
constexpr int kGapAfterStatus = 14;
constexpr int kGapAfterLines = 20;

// This and bodyStyle() are passed to TextBlock as functions of the palette, not as finished
// styles, so the colours come from whichever palette they are called with.
TextStyle nameStyle(const PictavoPalette& palette) {
    return TextStyle{.family = kDisplayFamily,
                     .size = 22,
                     .weight = 700,
                     .letterSpacing = -0.2,
                     .color = palette.headlineInk()};
}

TextStyle bodyStyle(const PictavoPalette& palette) {
    return TextStyle{.size = 13, .color = palette.textPrimary(), .height = 1.4};
}

}  // namespace

// The base is initialised before the members, so it reads `onBack` from the parameter while that
// is still whole; only afterwards is `actions` moved into `actions_`.
ProfileScreen::ProfileScreen(const PictavoPalette& palette, const QString& displayName,
                             Actions actions, AskName askName, QWidget* parent)
    : BackScreen(palette, QStringLiteral("Profile"), actions.onBack, parent),
      displayName_(displayName),
      actions_(std::move(actions)),
      askName_(std::move(askName)) {
    card_ = new GlassContainer(
        palette, GlassContainer::Options{.radius = kCardRadius, .inset = std::nullopt}, body());
    card_->setObjectName(QStringLiteral("profileCard"));
    column_ = new CentredColumn(palette);
    column_->setPadding(QMargins(kPaddingH, kPaddingV, kPaddingH, kPaddingV));
    card_->setChild(column_);

    auto* avatar = new Avatar;
    avatar->setObjectName(QStringLiteral("avatar"));
    column_->addItem(avatar, 0);
    // Kept as a member because setDisplayName() has to tell the row that its size changed.
    nameRow_ = buildNameRow();
    column_->addItem(nameRow_, kGapAfterAvatar);
    status_ = new DotLabel(palette, QStringLiteral("NOT SIGNED IN"), PaletteRole::textMuted);
    status_->setObjectName(QStringLiteral("signInStatus"));
    column_->addItem(status_, kGapAfterName);
    column_->addItem(new TextBlock(palette,
                                   {QStringLiteral("Sign in to keep your uploads and settings"),
                                    QStringLiteral("in one place across devices.")},
                                   bodyStyle),
                     kGapAfterStatus);
    signIn_ =
        new PillButton(palette,
                       PillButton::Options{.labelText = QStringLiteral("Sign in with Corvana"),
                                           .icon = icons::login,
                                           .compact = false,
                                           .glass = false},
                       [this] {
                           if (actions_.onSignIn) {
                               // The local copy keeps the running function alive if the callback
                               // destroys this screen and `actions_` with it. Nothing of the
                               // screen is used after the call.
                               const std::function<void()> action = actions_.onSignIn;
                               action();
                           }
                       });
    signIn_->setObjectName(QStringLiteral("signInButton"));
    column_->addItem(signIn_, kGapAfterLines);
    resize(sizeHint());
}

ProfileScreen::~ProfileScreen() = default;

// Reads `displayName_` through shownName(), so that member must be set before the row is built.
QWidget* ProfileScreen::buildNameRow() {
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    name_ = new TextBlock(pictavoPalette(), {shownName()}, nameStyle);
    name_->setObjectName(QStringLiteral("nameText"));
    auto* edit = new IconButton(pictavoPalette(),
                                IconButton::Options{.icon = icons::edit,
                                                    .iconSize = 16,
                                                    .color = PaletteRole::accent,
                                                    .tooltip = QStringLiteral("Edit name"),
                                                    .diameter = kEditSize},
                                [this] { rename().detach(); });
    edit->setObjectName(QStringLiteral("editNameButton"));
    edit_ = edit;
    // The lead of 30 equals the gap (4) plus the edit button (26) on the other side, which keeps
    // the name itself centred rather than the name and button together.
    layout->addSpacing(kNameLead);
    layout->addWidget(name_, 1, Qt::AlignVCenter);
    layout->addSpacing(kNameGap);
    layout->addWidget(edit, 0, Qt::AlignVCenter);
    return row;
}

// "Guest" is for display only. `displayName_` stays empty, so rename() starts from an empty text
// and not from the word "Guest".
QString ProfileScreen::shownName() const {
    return displayName_.isEmpty() ? QStringLiteral("Guest") : displayName_;
}

void ProfileScreen::setDisplayName(const QString& displayName) {
    // Compares the stored names, not the shown ones: going from empty to "Guest" passes this test
    // although the line reads the same.
    if (displayName == displayName_) {
        return;
    }
    displayName_ = displayName;
    name_->setLines({shownName()});
    // The size change is announced from the inside out, row then column, before layoutBody()
    // places the card by it.
    nameRow_->updateGeometry();
    column_->updateGeometry();
    layoutBody();
}

Task<void> ProfileScreen::rename() {
    if (!askName_) {
        co_return;
    }
    // The screen may be destroyed while the user is being asked. The QPointer then turns null, and
    // after the wait members are reached only through it.
    const QPointer<ProfileScreen> self(this);
    Task<std::optional<std::string>> asking = askName_(displayName_.toStdString());
    const std::optional<std::string> name = co_await asking;
    // No value means cancelled and ends here. An empty string is a real answer and is passed on.
    if (!self || !name || !self->actions_.onRename) {
        co_return;
    }
    // Copied into the coroutine's frame for the same reason as the sign-in action: the callback
    // may destroy the screen that owns the original.
    const std::function<void(std::string)> onRename = self->actions_.onRename;
    onRename(*name);
}

void ProfileScreen::layoutBody() {
    // The card gets its place first, then the column lays out its items inside it.
    placeCard(card_);
    column_->relayout();
}

}  // namespace pictavo
