#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/components/base/themed.h"

namespace pictavo {

// A modal alert drawn inside the window, as the program's dialogs are: a dimming barrier over
// everything, and a rounded card with a title, a text and buttons. A button closes it with its
// result; Escape or a click on the barrier closes it with none.
class AlertDialog : public ThemedWidget {
    Q_OBJECT

public:
    struct Button {
        QString label;
        bool filled = false;
        int result = 0;
    };

    AlertDialog(QWidget& window, const PictavoPalette& palette, QString title, QString body,
                std::vector<Button> buttons, std::function<void(std::optional<int>)> onClosed);
    // The same frame around content of the caller's own in place of the text; the dialog owns it.
    AlertDialog(QWidget& window, const PictavoPalette& palette, QString title,
                std::unique_ptr<QWidget> content, std::vector<Button> buttons,
                std::function<void(std::optional<int>)> onClosed);

    // Closes the dialog with this result (none: dismissed). Later calls do nothing.
    void finish(std::optional<int> result);

    QRect cardRect() const;
    // Whether the window behind the card is dimmed (it is by default).
    void setDimsWindow(bool dims);

protected:
    void paletteChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* content() const { return content_; }

private:
    void build(QWidget& window, QString title, QWidget* content, std::vector<Button> buttons);
    void layoutCard();
    void applyColors();

    QWidget* card_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* body_ = nullptr;
    QWidget* content_ = nullptr;
    std::function<void(std::optional<int>)> onClosed_;
    bool dimsWindow_ = true;
};

}  // namespace pictavo
