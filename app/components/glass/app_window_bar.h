#pragma once

#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/components/base/themed.h"
#include "app/components/glass/backdrop.h"

class QScrollArea;

namespace pictavo {

class BrandWordmark;
class LogoImage;

// The 48-px top bar of the window screens: a blurred (sigma 14) backdrop tinted with
// `glassTint` and a 1-px `hairline` along its bottom edge. Left to right: `leading` then 4 px (or
// 18 px without it); the brand (24-px logo with radius 6, 9 px, a size-15 wordmark) when
// `showBrand`, else the tab row (expanded and horizontally scrollable), else `title`; a flexible
// spacer (none when tabs show without the brand); the `actions`, then 6 px. No window-moving area.
class AppWindowBar : public ThemedWidget {
    Q_OBJECT

public:
    struct Options {
        QString title;
        bool showBrand = false;
    };

    explicit AppWindowBar(const PictavoPalette& palette, QWidget* parent = nullptr);
    AppWindowBar(const PictavoPalette& palette, Options options, QWidget* parent = nullptr);

    static constexpr int kHeight = 48;

    void setTitle(const QString& title);
    void setShowBrand(bool showBrand);
    // The bar takes ownership of the widgets it is given; passing null removes (and deletes)
    // the previous one.
    void setLeading(QWidget* leading);
    void setTabs(QWidget* tabs);
    void setActions(const std::vector<QWidget*>& actions);

    const Options& options() const { return options_; }
    QWidget* leading() const { return leading_; }
    QWidget* tabs() const { return tabs_; }
    const std::vector<QPointer<QWidget>>& actions() const { return actions_; }
    // Where the title or the tab row begins, and the width the tab row gets (for tests).
    int contentStart() const;
    QRect tabsArea() const;

    QSize sizeHint() const override;

protected:
    void paletteChanged() override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout();
    bool showsTabs() const { return !options_.showBrand && tabs_ != nullptr; }

    Options options_;
    QPointer<QWidget> leading_;
    QPointer<QWidget> tabs_;
    QScrollArea* tabsScroller_ = nullptr;
    std::vector<QPointer<QWidget>> actions_;
    LogoImage* logo_ = nullptr;
    BrandWordmark* wordmark_ = nullptr;
    BackdropCache backdrop_;
};

}  // namespace pictavo
