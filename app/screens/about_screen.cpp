/*
 * Builds a fixed column of brand images, text and a link button once, in the constructor, inside a
 * glass card that the base class centres. After that only sizes change: layoutBody() places the
 * card and has the column arrange its items again. The button opens nothing itself but hands the
 * address to the owner's action.
 */
#include "app/screens/about_screen.h"

#include "app/components/base/centred_column.h"
#include "app/components/base/text_block.h"
#include "app/components/brand/brand_wordmark.h"
#include "app/components/brand/logo_image.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/glass/glass_container.h"
#include "app/models/about_info.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

// Each gap is named for the item above it but passed to addItem() with the item below. An item
// inserted between two others therefore needs a gap of its own, and the item after it takes that
// new gap.
constexpr int kGapAfterLogo = 18;
constexpr int kGapAfterWordmark = 6;
constexpr int kGapAfterVersion = 14;
constexpr int kGapAfterLines = 18;
constexpr int kGapAfterByLine = 14;
constexpr int kGapAfterLink = 14;

TextStyle versionStyle(const PictavoPalette& palette) {
    return TextStyle{.size = 12, .color = palette.textMuted()};
}

TextStyle bodyStyle(const PictavoPalette& palette) {
    return TextStyle{.size = 13, .color = palette.textPrimary(), .height = 1.4};
}

TextStyle copyrightStyle(const PictavoPalette& palette) {
    return TextStyle{.size = 11, .color = palette.textMuted()};
}

}  // namespace

// onBack is copied for the base class, not moved, because the base is initialised first and
// actions_ still takes over the whole struct afterwards.
AboutScreen::AboutScreen(const PictavoPalette& palette, Actions actions, QWidget* parent)
    : BackScreen(palette, QStringLiteral("About"), actions.onBack, parent),
      actions_(std::move(actions)) {
    card_ = new GlassContainer(
        palette, GlassContainer::Options{.radius = kCardRadius, .inset = std::nullopt}, body());
    card_->setObjectName(QStringLiteral("aboutCard"));
    column_ = new CentredColumn(palette);
    column_->setPadding(QMargins(kPaddingH, kPaddingV, kPaddingH, kPaddingV));
    card_->setChild(column_);

    column_->addItem(new LogoImage(kLogoSize), 0);
    column_->addItem(new BrandWordmark(palette, kWordmarkSize), kGapAfterLogo);
    column_->addItem(
        new TextBlock(palette, {QStringLiteral("Version ") + QString::fromLatin1(about::kVersion)},
                      versionStyle),
        kGapAfterWordmark);
    column_->addItem(new TextBlock(palette,
                                   {QStringLiteral("Instant screenshots, quick annotations"),
                                    QStringLiteral("and shareable links.")},
                                   bodyStyle),
                     kGapAfterVersion);
    column_->addItem(new TextBlock(palette, {QString::fromUtf8(about::kByLine)}, eyebrow),
                     kGapAfterLines);
    website_ = new PillButton(palette,
                              PillButton::Options{.labelText = QString::fromUtf8(about::kWebDomain),
                                                  .icon = icons::openInNew,
                                                  .compact = true,
                                                  .glass = true},
                              [this] {
                                  // Without an openUrl action a click does nothing. The action is
                                  // copied to a local first, so the function stays alive while it
                                  // runs even if actions_ is destroyed or replaced by the call.
                                  if (actions_.openUrl) {
                                      const std::function<void(QString)> open = actions_.openUrl;
                                      open(QString::fromUtf8(about::kWebAddress));
                                  }
                              });
    website_->setObjectName(QStringLiteral("websiteButton"));
    column_->addItem(website_, kGapAfterByLine);
    column_->addItem(new TextBlock(palette, {QString::fromUtf8(about::kCopyright)}, copyrightStyle),
                     kGapAfterLink);
    // Left to the end because layoutBody() uses card_ and column_ without a null check, so both
    // must exist before the screen is laid out.
    resize(sizeHint());
}

AboutScreen::~AboutScreen() = default;

void AboutScreen::layoutBody() {
    placeCard(card_);
    // Comes after placeCard(), so that the items are arranged once the card has its new geometry.
    column_->relayout();
}

}  // namespace pictavo
