/*
 * Puts a PNG or a text on the clipboard; both operations are coroutines only in form, since they
 * finish without waiting for anything.
 */
#include "host/linux/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace pictavo {

Task<void> QtClipboard::writePng(QByteArray png) {
    auto* data = new QMimeData;  // the clipboard takes it over
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    co_return;
}

Task<void> QtClipboard::writeText(std::string text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text), QClipboard::Clipboard);
    co_return;
}

}  // namespace pictavo
