#pragma once

#include <QWidget>

#include "core/platform/file_dialog_facility.h"

class QFileDialog;
class QFileInfo;

namespace pictavo {

// QFileDialog, window-modal over the program's window and kept above it: during a capture that
// window covers the screen and stays on top, so a dialog that only followed the window
// manager's usual stacking could open behind it. The dialog is transient for the window (a
// child widget of it) and asks to stay on top too.
//
// Opened with open(), not exec(): the coroutine waits for the dialog's finished signal on the
// program's one event loop, with no nested loop that would hold up other coroutines' wake-ups
// until the dialog closes.
class QtFileDialogs final : public FileDialogFacility {
public:
    explicit QtFileDialogs(QWidget& window) : window_(window) {}

    // A PNG file; an existing one is replaced only after the user confirms it. A name typed
    // without suffix gets ".png". It starts in the folder of a suggested path, or for a bare name
    // in the pictures folder; in the home folder when that folder is missing.
    Task<std::optional<std::string>> saveFile(std::string suggested) override;
    Task<std::optional<std::string>> pickFolder(std::string initial) override;

    // The dialog on screen now, if any (for tests).
    QFileDialog* openDialog() const;

private:
    QFileDialog* makeDialog();
    static QString startFolder(const QFileInfo& offered);
    // Shows the dialog and waits for it to close; the chosen path, or none.
    static Task<std::optional<std::string>> run(QFileDialog* dialog);

    QWidget& window_;
};

}  // namespace pictavo
