#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "app/components/base/themed.h"

namespace pictavo {

class AppWindowBar;
class IconButton;
class LiquidBackground;

// The frame of the window screens one step below home (profile, about, help): a top bar with
// the screen's title and a back button, over the liquid background. The body extends behind the
// translucent bar; a screen puts its content into body() and places it in layoutBody().
class BackScreen : public ThemedWidget {
    Q_OBJECT

public:
    BackScreen(const PictavoPalette& palette, const QString& title, std::function<void()> onBack,
               QWidget* parent = nullptr);
    ~BackScreen() override;

    void setOnBack(std::function<void()> onBack);

    void setAnimationsEnabled(bool enabled) override;
    bool isAnimating() const override;

    LiquidBackground* background() const { return background_; }
    AppWindowBar* bar() const { return bar_; }
    IconButton* backButton() const { return back_; }

    // A centred card's outer margin in the window: 28 left, 60 top, 28 right, 12 bottom.
    static constexpr int kMarginLeft = 28;
    static constexpr int kMarginTop = 60;
    static constexpr int kMarginRight = 28;
    static constexpr int kMarginBottom = 12;
    static constexpr double kBackIconSize = 18;

    QSize sizeHint() const override { return QSize(480, 460); }

protected:
    void paletteChanged() override;
    QWidget* body() const { return body_; }
    // Called whenever the screen's size changes.
    virtual void layoutBody() {}
    // Places `card` centred in the window less the card margin, as large as it wants up to that
    // area.
    void placeCard(QWidget* card) const;

    void resizeEvent(QResizeEvent* e) override;

private:
    std::function<void()> onBack_;
    LiquidBackground* background_ = nullptr;
    QWidget* body_ = nullptr;
    AppWindowBar* bar_ = nullptr;
    IconButton* back_ = nullptr;
};

}  // namespace pictavo
