#pragma once

#include <QTextEdit>
#include <cstdint>
#include <functional>

namespace pictavo {

// The text being typed onto a screenshot: borderless, transparent, several lines, semi-bold with
// a dark halo so it reads on any picture, as wide as its text (60 to 600 px). Escape cancels;
// losing the focus commits.
class InlineTextField : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int kMinWidth = 60;
    static constexpr int kMaxWidth = 600;

    InlineTextField(std::uint32_t color, double fontSize, QWidget* parent);

    void setOnCommit(std::function<void()> onCommit) { onCommit_ = std::move(onCommit); }
    void setOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }
    // Stops reporting: the field is on its way out.
    void detach();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void fitToText();

    std::function<void()> onCommit_;
    std::function<void()> onCancel_;
};

}  // namespace pictavo
