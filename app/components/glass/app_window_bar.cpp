/*
 * Lays out and paints a fixed-height glass bar whose middle shows the brand, a scrollable tab row
 * or a title, in that order of preference. The setters for child widgets replace what the bar owns
 * and then call relayout, which also runs on resize and positions the children by hand. The title
 * is no widget: paintEvent draws it over the blurred backdrop, so it has to work out the same free
 * space that relayout uses. sizeHint follows the same order of preference, and a change to the
 * spacing must be made in all three.
 */
#include "app/components/glass/app_window_bar.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "app/components/brand/brand_wordmark.h"
#include "app/components/brand/logo_image.h"
#include "app/theme/image_effects.h"
#include "app/theme/text_runs.h"

namespace pictavo {
namespace {

constexpr int kLeadingGap = 4;
constexpr int kNoLeadingGap = 18;
constexpr int kLogoSize = 24;
constexpr double kLogoRadius = 6;
constexpr int kLogoGap = 9;
constexpr double kWordmarkSize = 15;
constexpr int kTrailingGap = 6;

TextStyle titleStyle(const PictavoPalette& palette) {
    return TextStyle{
        .family = kDisplayFamily, .size = 15, .weight = 600, .color = palette.textPrimary()};
}

// Gives the widget its hinted height, capped at the bar's: in a 48 px bar a hint of 32 lands at y
// 8, and a hint of 60 is cut to 48 at y 0.
void centreVertically(QWidget* w, int x, int width, int barHeight) {
    const int h = std::min(barHeight, effectiveSizeHint(w).height());
    w->setGeometry(x, (barHeight - h) / 2, width, h);
}

}  // namespace

AppWindowBar::AppWindowBar(const PictavoPalette& palette, QWidget* parent)
    : AppWindowBar(palette, Options(), parent) {}

AppWindowBar::AppWindowBar(const PictavoPalette& palette, Options options, QWidget* parent)
    : ThemedWidget(palette, parent), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    logo_ = new LogoImage(kLogoSize, kLogoRadius, this);
    wordmark_ = new BrandWordmark(pictavoPalette(), kWordmarkSize, this);
    tabsScroller_ = new QScrollArea(this);
    tabsScroller_->setFrameShape(QFrame::NoFrame);
    tabsScroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabsScroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not resize the tab row, because relayout gives the row its hinted size
    // and a row wider than the viewport then scrolls.
    tabsScroller_->setWidgetResizable(false);
    tabsScroller_->setAttribute(Qt::WA_TranslucentBackground);
    tabsScroller_->viewport()->setAutoFillBackground(false);
    tabsScroller_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    relayout();
}

void AppWindowBar::setTitle(const QString& title) {
    // A repaint is enough here, since the title occupies no child widget that would need moving.
    options_.title = title;
    update();
}

void AppWindowBar::setShowBrand(bool showBrand) {
    options_.showBrand = showBrand;
    relayout();
}

void AppWindowBar::setLeading(QWidget* leading) {
    // Passing the current widget again only lays the bar out anew. Any other value, null included,
    // deletes the old widget at once, so pointers to it held elsewhere dangle.
    if (leading != leading_) {
        delete leading_;
        leading_ = leading;
        if (leading_) {
            leading_->setParent(this);
        }
    }
    relayout();
}

void AppWindowBar::setTabs(QWidget* tabs) {
    if (tabs != tabs_) {
        if (tabs_) {
            // takeWidget hands ownership back from the scroll area, which is why the old row is
            // deleted here.
            delete tabsScroller_->takeWidget();
        }
        tabs_ = tabs;
        if (tabs_) {
            tabs_->setAttribute(Qt::WA_TranslucentBackground);
            tabsScroller_->setWidget(tabs_);
        }
    }
    relayout();
}

void AppWindowBar::setActions(const std::vector<QWidget*>& actions) {
    // Widgets present in both lists survive: going from A, B to B, C deletes A and keeps B. Null
    // entries are dropped, and the guarded pointers skip actions already destroyed elsewhere.
    for (const QPointer<QWidget>& old : actions_) {
        if (old && std::find(actions.begin(), actions.end(), old.data()) == actions.end()) {
            delete old.data();
        }
    }
    actions_.clear();
    for (QWidget* action : actions) {
        if (action) {
            action->setParent(this);
            actions_.emplace_back(action);
        }
    }
    relayout();
}

int AppWindowBar::contentStart() const {
    // Must agree with the x that relayout reaches after the leading widget: a 40 px wide one gives
    // 44, none gives 18.
    return leading_ ? effectiveSizeHint(leading_).width() + kLeadingGap : kNoLeadingGap;
}

QRect AppWindowBar::tabsArea() const {
    return showsTabs() ? tabsScroller_->geometry() : QRect();
}

void AppWindowBar::paletteChanged() {
    const PictavoPalette& palette = pictavoPalette();
    // Only child widgets are handed the palette; the title, tint and hairline read the current one
    // whenever they are painted.
    wordmark_->setPictavoPalette(palette);
    applyPictavoPalette(leading_, palette);
    applyPictavoPalette(tabs_, palette);
    for (const QPointer<QWidget>& action : actions_) {
        applyPictavoPalette(action, palette);
    }
}

QSize AppWindowBar::sizeHint() const {
    // With no leading widget, no actions and a 70 px wordmark, the brand case gives 18 + 6 + 24 +
    // 9 + 70 = 127. The title's width is rounded up so that no fraction of a pixel is lost.
    int width = contentStart() + kTrailingGap;
    if (options_.showBrand) {
        width += kLogoSize + kLogoGap + wordmark_->sizeHint().width();
    } else if (tabs_) {
        width += effectiveSizeHint(tabs_).width();
    } else {
        width += static_cast<int>(std::ceil(
            measureTextLine({TextRun{options_.title, titleStyle(pictavoPalette())}}).width));
    }
    for (const QPointer<QWidget>& action : actions_) {
        if (action) {
            width += effectiveSizeHint(action).width();
        }
    }
    return QSize(width, kHeight);
}

void AppWindowBar::resizeEvent(QResizeEvent* e) {
    relayout();
    QWidget::resizeEvent(e);
}

void AppWindowBar::relayout() {
    int x = 0;
    if (leading_) {
        const int w = effectiveSizeHint(leading_).width();
        centreVertically(leading_, x, w, kHeight);
        // Changing a widget's parent hides it, so children handed over by the setters have to be
        // shown here.
        leading_->show();
        x += w + kLeadingGap;
    } else {
        x = kNoLeadingGap;
    }
    int right = width() - kTrailingGap;
    // Walking backwards from the right edge keeps the given order on screen. In a 400 px bar,
    // actions 30 and 40 px wide start at 324 and 354, and right ends at 324.
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        if (QWidget* action = *it) {
            const int w = effectiveSizeHint(action).width();
            right -= w;
            centreVertically(action, right, w, kHeight);
            action->show();
        }
    }
    logo_->setVisible(options_.showBrand);
    wordmark_->setVisible(options_.showBrand);
    tabsScroller_->setVisible(showsTabs());
    if (options_.showBrand) {
        logo_->move(x, (kHeight - kLogoSize) / 2);
        const QSize mark = wordmark_->sizeHint();
        wordmark_->move(x + kLogoSize + kLogoGap, (kHeight - mark.height()) / 2);
    } else if (showsTabs()) {
        // Expanded to the free width, no trailing spacer: the tab row reaches the actions.
        const QSize hint = effectiveSizeHint(tabs_);
        tabs_->resize(hint);
        const int h = std::min(kHeight, hint.height());
        // The width is held at zero when the actions reach past the start. With x 18 and right 324
        // the viewport is 306 px wide, so a 500 px row scrolls by up to 194.
        tabsScroller_->setGeometry(x, (kHeight - h) / 2, std::max(0, right - x), h);
    }
    update();
}

void AppWindowBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage& behind = backdrop_.backdrop(this, kGlassBlurSigma, 1.0);
    // The image is null when no ancestor provides a backdrop or the bar has no size; the tint is
    // then painted alone.
    if (!behind.isNull()) {
        painter.drawImage(QPointF(0, 0), behind);
    }
    painter.fillRect(rect(), pictavoPalette().glassTint());
    painter.fillRect(QRectF(0, height() - 1, width(), 1), pictavoPalette().hairline());

    if (!options_.showBrand && !tabs_ && !options_.title.isEmpty()) {
        const std::vector<TextRun> runs{TextRun{options_.title, titleStyle(pictavoPalette())}};
        const TextLineMetrics line = measureTextLine(runs);
        int right = width() - kTrailingGap;
        for (const QPointer<QWidget>& action : actions_) {
            if (action) {
                right -= action->width();
            }
        }
        const double x = contentStart();
        painter.save();
        // A title that is too long is cut off at the first action instead of running under it.
        // When no room is left the clip is empty and nothing of it shows.
        painter.setClipRect(QRectF(x, 0, std::max(0.0, right - x), height()));
        paintTextLine(painter, QPointF(x, (height() - line.height) / 2), runs);
        painter.restore();
    }
}

}  // namespace pictavo
