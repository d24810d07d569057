#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "app/components/base/themed.h"
#include "app/models/hotkey_recorder_rules.h"
#include "core/platform/global_shortcut_facility.h"

class QKeyEvent;

namespace pictavo {

// The listening box of the shortcut recorder: a keyboard icon, the modifiers held now, the prompt
// and, after a refused key, the reason. It keeps the keyboard focus and swallows every key event,
// Tab and Escape included, so no key reaches anything behind it; each one goes through
// decideRecorderKey.
class HotKeyRecorderBox : public ThemedWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 320;
    static constexpr int kVerticalPadding = 24;
    static constexpr double kRadius = 14;
    static constexpr QRgb kErrorColor = 0xFFFF5252;
    static constexpr double kIconSize = 28;
    static constexpr double kIconGap = 14;
    static constexpr double kPromptGap = 10;
    static constexpr double kErrorGap = 8;

    // `onAccepted` gets the recorded shortcut, `onCancelled` runs for Escape; each closes the box's
    // dialog, and the box reacts to nothing after either.
    HotKeyRecorderBox(const PictavoPalette& palette, const GlobalShortcutFacility& shortcuts,
                      std::function<void(RecordedHotKey)> onAccepted,
                      std::function<void()> onCancelled);

    const RecorderState& state() const { return state_; }
    QString heldLine() const;
    std::optional<QString> errorText() const;
    // Where the error line is painted, in the box's coordinates; empty without an error.
    QRectF errorRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Lines {
        QRectF icon;
        QRectF held;
        QRectF prompt;
        QRectF error;  // empty without an error
        double bottom = 0;
    };
    Lines lines() const;
    void handleKey(const QKeyEvent& event);

    const GlobalShortcutFacility& shortcuts_;
    std::function<void(RecordedHotKey)> onAccepted_;
    std::function<void()> onCancelled_;
    RecorderState state_;
    bool closed_ = false;
};

}  // namespace pictavo
