/*
 * Asks the user for a save path or a folder and returns the choice as a coroutine result. Both
 * requests configure a new dialog from makeDialog and hand it to run, which shows it, waits for it
 * to finish and schedules its deletion. openDialog finds a visible dialog again through the object
 * name they share.
 */
#include "host/linux/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/async/signal_awaiter.h"

namespace pictavo {

QFileDialog* QtFileDialogs::makeDialog() {
    auto* dialog = new QFileDialog(&window_);
    dialog->setObjectName(QStringLiteral("pictavoFileDialog"));
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    return dialog;
}

QFileDialog* QtFileDialogs::openDialog() const {
    // A closed dialog stays a child until its deferred deletion, hence the visibility check below.
    const auto dialogs = window_.findChildren<QFileDialog*>(QStringLiteral("pictavoFileDialog"),
                                                            Qt::FindDirectChildrenOnly);
    for (QFileDialog* dialog : dialogs) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

Task<std::optional<std::string>> QtFileDialogs::saveFile(std::string suggested) {
    QFileDialog* dialog = makeDialog();
    dialog->setWindowTitle(QStringLiteral("Save screenshot"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("PNG image (*.png)"));
    dialog->setDefaultSuffix(QStringLiteral("png"));
    const QFileInfo offered(QString::fromStdString(suggested));
    dialog->setDirectory(startFolder(offered));
    dialog->selectFile(offered.fileName());
    co_return co_await run(dialog);
}

// Example: "/tmp/a.png" gives /tmp, while "a.png" has no slash and gives the pictures folder.
QString QtFileDialogs::startFolder(const QFileInfo& offered) {
    // Left to itself QFileDialog starts in the working directory, which means nothing to the
    // user of a program started from the tray or at login.
    QString folder = offered.filePath().contains(QLatin1Char('/'))
                         ? offered.absolutePath()
                         : QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The empty case needs its own test: QDir takes an empty path as the working directory, which
    // would pass as existing.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    return folder;
}

Task<std::optional<std::string>> QtFileDialogs::pickFolder(std::string initial) {
    QFileDialog* dialog = makeDialog();
    dialog->setWindowTitle(QStringLiteral("Choose a folder"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    if (!initial.empty()) {
        dialog->setDirectory(QString::fromStdString(initial));
    }
    co_return co_await run(dialog);
}

Task<std::optional<std::string>> QtFileDialogs::run(QFileDialog* dialog) {
    dialog->open();
    co_await nextSignal(dialog, &QDialog::finished);
    std::optional<std::string> chosen;
    // A cancelled dialog may still list a selection, so the result is checked along with the list.
    const QStringList files = dialog->selectedFiles();
    if (dialog->result() == QDialog::Accepted && !files.isEmpty()) {
        chosen = files.front().toStdString();
    }
    // Deferred, because the coroutine may be running inside the dialog's own finished signal.
    dialog->deleteLater();
    co_return chosen;
}

}  // namespace pictavo
