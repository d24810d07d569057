/*
 * Lays out one centred column of child widgets and paints the separator dot between the two links
 * itself. measure() asks the children for their current sizes and fills a Column; sizeHint() adds
 * the padding to it, and relayout() walks the same numbers from top to bottom to place the
 * children. Between calls only separatorAt_ is kept, which relayout() leaves for paintEvent(). The
 * setters that can change a child's size therefore call updateGeometry() for the parent and
 * relayout() for the card itself.
 */
#include "app/screens/home_card.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "app/components/brand/logo_image.h"
#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/buttons/text_link_button.h"
#include "app/screens/home_screen_parts.h"
#include "app/theme/icons.h"
#include "app/theme/text_runs.h"

namespace pictavo::home {
namespace {

constexpr int kLogoSize = 64;
constexpr int kGapAfterLogo = 16;
constexpr int kGapAfterStatus = 10;
constexpr int kGapAfterHeadline = 22;
constexpr int kGapAfterCapture = 12;
constexpr int kGapAfterChipRow = 14;
constexpr int kCaptureRecordGap = 10;
constexpr int kChipGap = 8;
constexpr int kSettingsDiameter = 32;

// Shared by measure() and paintEvent(), so that the room kept for the dot matches the glyph that
// is drawn.
TextStyle separatorStyle(const PictavoPalette& palette) {
    return TextStyle{.family = kBaseFamily, .size = 14, .color = palette.textMuted()};
}

const QString kSeparator = QStringLiteral("·");

}  // namespace

// Sizes for one layout pass, without the outer padding. `record` keeps QSize's invalid default (-1
// × -1) while the record button is hidden, so read it only behind the same isHidden() test that
// measure() uses.
struct HomeCard::Column {
    QSize status;
    QSize headline;
    QSize capture;
    QSize record;
    int pillRowWidth = 0;
    int pillRowHeight = 0;
    QSize chip;
    int chipRowWidth = 0;
    int chipRowHeight = 0;
    QSize minimize;
    QSize quit;
    QSizeF separator;
    int linksRowWidth = 0;
    int linksRowHeight = 0;
    int width = 0;
    int height = 0;
};

HomeCard::HomeCard(const PictavoPalette& palette, const QString& shortcutLabel,
                   bool shortcutRegistered, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Creation order is the keyboard focus order.
    logo_ = new LogoImage(kLogoSize, 0, this);
    status_ = new StatusLine(pictavoPalette(), QStringLiteral("RUNNING IN BACKGROUND"), this);
    headline_ = new Headline(pictavoPalette(), this);
    capture_ = new PillButton(pictavoPalette(),
                              PillButton::Options{.labelText = QStringLiteral("Capture region"),
                                                  .icon = icons::crop,
                                                  .compact = false,
                                                  .glass = false},
                              nullptr, this);
    capture_->setObjectName(QStringLiteral("captureButton"));
    record_ = new PillButton(pictavoPalette(),
                             PillButton::Options{.labelText = QStringLiteral("Record"),
                                                 .icon = icons::videocam,
                                                 .compact = false,
                                                 .glass = true},
                             nullptr, this);
    record_->setObjectName(QStringLiteral("recordButton"));
    // Hidden explicitly, so that showing the card does not show it too; setOnRecord() reveals it
    // once it gets a non-empty action.
    record_->hide();
    chip_ = new ShortcutChip(pictavoPalette(), shortcutLabel, shortcutRegistered, this);
    chip_->setObjectName(QStringLiteral("shortcutChip"));
    settings_ = new IconButton(pictavoPalette(),
                               IconButton::Options{.icon = icons::settings,
                                                   .iconSize = 16,
                                                   .color = PaletteRole::accent,
                                                   .tooltip = QStringLiteral("Change shortcut"),
                                                   .look = IconButton::Look::outlinedCircle,
                                                   .diameter = kSettingsDiameter},
                               nullptr, this);
    settings_->setObjectName(QStringLiteral("changeShortcutButton"));
    minimize_ = new TextLinkButton(
        pictavoPalette(), TextLinkButton::Options{.text = QStringLiteral("Minimize to tray")},
        nullptr, this);
    minimize_->setObjectName(QStringLiteral("minimizeLink"));
    quit_ = new TextLinkButton(pictavoPalette(),
                               TextLinkButton::Options{.text = QStringLiteral("Quit Pictavo")},
                               nullptr, this);
    quit_->setObjectName(QStringLiteral("quitLink"));
    // Shadows and glows reach over their neighbours: keep them beneath, so that the neighbours
    // still get every press.
    status_->lower();
    // Lowered last, so it ends up at the very bottom, beneath the status line as well. Stacking
    // does not touch the focus chain, which still follows creation.
    capture_->lower();
    relayout();
}

void HomeCard::setShortcutLabel(const QString& label) {
    chip_->setShortcutLabel(label);
    updateGeometry();
    // If the card keeps its size there is no resize event, yet a chip of another width shifts its
    // whole row, so the children are placed again here.
    relayout();
}

void HomeCard::setShortcutRegistered(bool registered) {
    chip_->setRegistered(registered);
    updateGeometry();
    relayout();
}

void HomeCard::setOnCapture(std::function<void()> action) {
    capture_->setOnTap(std::move(action));
}

void HomeCard::setOnRecord(std::function<void()> action) {
    // Read before the move below, which leaves `action` in an unspecified state.
    const bool shown = static_cast<bool>(action);
    record_->setOnTap(std::move(action));
    // isHidden() reports the button's own flag, whether or not the window is on screen. The layout
    // is redone only when the button appears or disappears, not when one action replaces another.
    if (shown != !record_->isHidden()) {
        record_->setVisible(shown);
        updateGeometry();
        relayout();
    }
}

void HomeCard::setOnChangeShortcut(std::function<void()> action) {
    settings_->setOnTap(std::move(action));
}

void HomeCard::setOnMinimize(std::function<void()> action) {
    minimize_->setOnTap(std::move(action));
}

void HomeCard::setOnQuit(std::function<void()> action) {
    quit_->setOnTap(std::move(action));
}

void HomeCard::paletteChanged() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The cast skips children that are not a LookComponent and so have no palette to set.
        if (auto* component = dynamic_cast<LookComponent*>(child)) {
            component->setPictavoPalette(pictavoPalette());
        }
    }
}

HomeCard::Column HomeCard::measure() const {
    Column c;
    c.status = status_->lineSize();
    c.headline = headline_->sizeHint();
    c.capture = capture_->pillSize();
    c.pillRowWidth = c.capture.width();
    c.pillRowHeight = c.capture.height();
    // isVisible() would be false until the window is shown and would leave the button out of the
    // first size hint. Example: a capture pill 150 wide and a record pill 100 wide give a row of
    // 150 + 10 + 100 = 260.
    if (!record_->isHidden()) {
        c.record = record_->pillSize();
        c.pillRowWidth += kCaptureRecordGap + c.record.width();
        c.pillRowHeight = std::max(c.pillRowHeight, c.record.height());
    }
    c.chip = chip_->sizeHint();
    c.chipRowWidth = c.chip.width() + kChipGap + kSettingsDiameter;
    c.chipRowHeight = std::max(c.chip.height(), kSettingsDiameter);
    c.minimize = minimize_->sizeHint();
    c.quit = quit_->sizeHint();
    const TextLineMetrics separator =
        measureTextLine({TextRun{kSeparator, separatorStyle(pictavoPalette())}});
    c.separator = QSizeF(separator.width, separator.height);
    // The fractional separator width is rounded up to whole pixels, 4.3 to 5 for instance.
    // relayout() steps past the dot with the same rounding; if the two differed, the links row
    // would no longer be centred.
    c.linksRowWidth =
        c.minimize.width() + static_cast<int>(std::ceil(separator.width)) + c.quit.width();
    c.linksRowHeight = std::max(
        {c.minimize.height(), c.quit.height(), static_cast<int>(std::ceil(separator.height))});
    c.width = std::max({kLogoSize, c.status.width(), c.headline.width(), c.pillRowWidth,
                        c.chipRowWidth, c.linksRowWidth});
    // The logo and the gaps add up to 64 + 16 + 10 + 22 + 12 + 14 = 138, and the heights of the
    // five measured rows come on top. A row added here needs the same step in relayout().
    c.height = kLogoSize + kGapAfterLogo + c.status.height() + kGapAfterStatus +
               c.headline.height() + kGapAfterHeadline + c.pillRowHeight + kGapAfterCapture +
               c.chipRowHeight + kGapAfterChipRow + c.linksRowHeight;
    return c;
}

QSize HomeCard::sizeHint() const {
    const Column c = measure();
    return QSize(c.width + 2 * kPaddingH, c.height + 2 * kPaddingV);
}

void HomeCard::resizeEvent(QResizeEvent* e) {
    relayout();
    QWidget::resizeEvent(e);
}

// Works downwards: `y` is the top of the current row and `x` the left edge of the next item in it.
// Items lower than their row are centred vertically in it.
void HomeCard::relayout() {
    const Column c = measure();
    const int cx = width() / 2;
    const auto centred = [cx](int w) { return cx - w / 2; };
    // The column is centred vertically when the card is taller than it needs.
    int y = std::max(kPaddingV, (height() - c.height) / 2);

    // In a card shorter than the column plus its padding, `y` stays at 22 and the excess runs past
    // the bottom edge. Horizontally, a card 401 wide gives the logo x = 200 - 32 = 168.
    logo_->move(centred(kLogoSize), y);
    y += kLogoSize + kGapAfterLogo;

    status_->setLineGeometry(QRect(QPoint(centred(c.status.width()), y), c.status));
    y += c.status.height() + kGapAfterStatus;

    headline_->setGeometry(QRect(QPoint(centred(c.headline.width()), y), c.headline));
    y += c.headline.height() + kGapAfterHeadline;

    int x = centred(c.pillRowWidth);
    capture_->setPillGeometry(
        QRect(QPoint(x, y + (c.pillRowHeight - c.capture.height()) / 2), c.capture));
    if (!record_->isHidden()) {
        x += c.capture.width() + kCaptureRecordGap;
        record_->setPillGeometry(
            QRect(QPoint(x, y + (c.pillRowHeight - c.record.height()) / 2), c.record));
    }
    y += c.pillRowHeight + kGapAfterCapture;

    x = centred(c.chipRowWidth);
    // With a chip 29 high the row is 32 high, set by the settings circle: the chip sits (32 - 29)
    // / 2 = 1 pixel down and the circle 0.
    chip_->setGeometry(QRect(QPoint(x, y + (c.chipRowHeight - c.chip.height()) / 2), c.chip));
    x += c.chip.width() + kChipGap;
    settings_->move(x, y + (c.chipRowHeight - kSettingsDiameter) / 2);
    y += c.chipRowHeight + kGapAfterChipRow;

    x = centred(c.linksRowWidth);
    minimize_->setGeometry(
        QRect(QPoint(x, y + (c.linksRowHeight - c.minimize.height()) / 2), c.minimize));
    x += c.minimize.width();
    separatorAt_ = QPointF(x, y + (c.linksRowHeight - c.separator.height()) / 2);
    x += static_cast<int>(std::ceil(c.separator.width()));
    quit_->setGeometry(QRect(QPoint(x, y + (c.linksRowHeight - c.quit.height()) / 2), c.quit));
    // The dot is drawn by the card itself, so a new separatorAt_ shows only after a repaint.
    update();
}

void HomeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTextLine(painter, separatorAt_, {TextRun{kSeparator, separatorStyle(pictavoPalette())}});
}

}  // namespace pictavo::home
