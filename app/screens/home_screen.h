#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "app/components/base/themed.h"

namespace pictavo {

class AppWindowBar;
class GlassContainer;
class IconButton;
class LiquidBackground;
class PillButton;
class TextLinkButton;
namespace home {
class HomeCard;
class ShortcutChip;
}  // namespace home

// The main window's home view: a centred glass card over the liquid background under
// the branded top bar. It keeps no state of its own: the home controller hands it the shortcut
// label, the registration result and the actions, and pushes new values with the setters; each
// control calls exactly one action. Without `onRecord` there is no record button.
class HomeScreen : public ThemedWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onCapture;
        std::function<void()> onChangeShortcut;
        std::function<void()> onAbout;
        std::function<void()> onProfile;
        std::function<void()> onQuit;
        std::function<void()> onMinimize;
        // Optional: a "Record" button beside "Capture region" when given.
        std::function<void()> onRecord;
    };

    HomeScreen(const PictavoPalette& palette, const QString& shortcutLabel, bool shortcutRegistered,
               Actions actions, QWidget* parent = nullptr);
    ~HomeScreen() override;

    void setShortcutLabel(const QString& label);
    void setShortcutRegistered(bool registered);
    void setActions(Actions actions);

    QString shortcutLabel() const;
    bool shortcutRegistered() const;

    void setAnimationsEnabled(bool enabled) override;
    bool isAnimating() const override;

    // The card's outer margin in the window: 28 left, 60 top, 28 right, 12 bottom.
    static constexpr int kMarginLeft = 28;
    static constexpr int kMarginTop = 60;
    static constexpr int kMarginRight = 28;
    static constexpr int kMarginBottom = 12;

    // The parts, for the owner's tests (also found by object name: "homeBackground", "homeBar",
    // "homeCard", "aboutButton", "profileButton", "captureButton", "recordButton",
    // "shortcutChip", "changeShortcutButton", "minimizeLink", "quitLink").
    LiquidBackground* background() const { return background_; }
    AppWindowBar* bar() const { return bar_; }
    GlassContainer* card() const { return card_; }
    PillButton* captureButton() const;
    PillButton* recordButton() const;
    home::ShortcutChip* shortcutChip() const;
    IconButton* changeShortcutButton() const;
    IconButton* aboutButton() const { return about_; }
    IconButton* profileButton() const { return profile_; }
    TextLinkButton* minimizeLink() const;
    TextLinkButton* quitLink() const;

    QSize sizeHint() const override { return QSize(480, 460); }

protected:
    void paletteChanged() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeCard();
    void wire();

    Actions actions_;
    LiquidBackground* background_ = nullptr;
    QWidget* body_ = nullptr;
    AppWindowBar* bar_ = nullptr;
    IconButton* about_ = nullptr;
    IconButton* profile_ = nullptr;
    GlassContainer* card_ = nullptr;
    home::HomeCard* content_ = nullptr;
};

}  // namespace pictavo
