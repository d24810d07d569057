/*
 * Implements the modal dialogs on top of a window it does not own, with a palette handed in
 * separately.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/app/dialogs.h"
#include "app/theme/pictavo_palette.h"

namespace pictavo {

// The program's dialogs, drawn inside its window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget& window) : window_(&window) {}

    void setPictavoPalette(const PictavoPalette& palette) { palette_ = palette; }

    Task<std::optional<bool>> shortcutUnavailable(std::string body) override;
    Task<void> signInComingSoon() override;

private:
    // Becomes null when the window is destroyed first, so check it before use.
    QPointer<QWidget> window_;
    PictavoPalette palette_;
};

}  // namespace pictavo
