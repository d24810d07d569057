#pragma once

#include <functional>

#include <QWidget>

#include "app/components/base/themed.h"

namespace pictavo {
class IconButton;
class LogoImage;
class PillButton;
class TextLinkButton;
}  // namespace pictavo

namespace pictavo::home {

class Headline;
class ShortcutChip;
class StatusLine;

// The column inside the home screen's glass card, with the card's inner spacing of
// 32 × 22: logo, status line, headline, "Capture region" (and "Record" when given), the shortcut
// chip with the circular settings button, and the quiet links. It takes only the room it needs.
class HomeCard : public ThemedWidget {
    Q_OBJECT

public:
    HomeCard(const PictavoPalette& palette, const QString& shortcutLabel, bool shortcutRegistered,
             QWidget* parent = nullptr);

    static constexpr int kPaddingH = 32;
    static constexpr int kPaddingV = 22;

    void setShortcutLabel(const QString& label);
    void setShortcutRegistered(bool registered);
    void setOnCapture(std::function<void()> action);
    void setOnRecord(std::function<void()> action);
    void setOnChangeShortcut(std::function<void()> action);
    void setOnMinimize(std::function<void()> action);
    void setOnQuit(std::function<void()> action);

    PillButton* captureButton() const { return capture_; }
    PillButton* recordButton() const { return record_; }
    ShortcutChip* chip() const { return chip_; }
    IconButton* changeShortcutButton() const { return settings_; }
    TextLinkButton* minimizeLink() const { return minimize_; }
    TextLinkButton* quitLink() const { return quit_; }

    QSize sizeHint() const override;

protected:
    void paletteChanged() override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    struct Column;
    Column measure() const;
    void relayout();

    LogoImage* logo_ = nullptr;
    StatusLine* status_ = nullptr;
    Headline* headline_ = nullptr;
    PillButton* capture_ = nullptr;
    PillButton* record_ = nullptr;
    ShortcutChip* chip_ = nullptr;
    IconButton* settings_ = nullptr;
    TextLinkButton* minimize_ = nullptr;
    TextLinkButton* quit_ = nullptr;
    QPointF separatorAt_;
};

}  // namespace pictavo::home
