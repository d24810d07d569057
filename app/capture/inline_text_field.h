#pragma once

#include <QColor>
#include <QTextEdit>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace pictavo {

// The text being typed onto a screenshot: borderless, transparent, several lines, semi-bold with
// a dark halo so it reads on any picture, as wide as its text (60 to 600 px) but never wider
// than the room it is given (up to the selection's edge), where it wraps instead. Escape cancels;
// losing the focus commits, unless only a menu or another window took it for a while.
class InlineTextField : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int kMinWidth = 60;
    static constexpr int kMaxWidth = 600;

    // `room` is how wide the field may grow; the committed text is painted bold, so the field
    // wraps early enough for the bold lines to fit in it as well.
    InlineTextField(std::uint32_t color, double fontSize, int room, QWidget* parent);

    void setOnCommit(std::function<void()> onCommit) { onCommit_ = std::move(onCommit); }
    void setOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }
    // Stops reporting: the field is on its way out.
    void detach();

    // The text as the field shows it: each line it wrapped ends in a line break, so the text
    // painted later breaks where the typed one did.
    QString shownText() const;
    int maxWidth() const { return maxWidth_; }

    // The caret: 2 px wide in the text's colour, blinking at the desktop's cursor flash time
    // while the field has the focus, shown steadily for a moment after each change.
    static constexpr int kCaretWidth = 2;
    bool isCaretShown() const { return caretShown_; }
    QRect caretRect() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToText();
    void restartCaret();
    void stopCaret();

    int maxWidth_;
    QColor color_;
    QTimer caretBlink_;
    bool caretShown_ = false;
    std::function<void()> onCommit_;
    std::function<void()> onCancel_;
};

}  // namespace pictavo
