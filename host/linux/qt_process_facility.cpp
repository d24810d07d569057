#include "host/linux/qt_process_facility.h"

#include <QDesktopServices>
#include <QUrl>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pictavo {

std::optional<std::string> QtProcessFacility::environmentVariable(const std::string& name) const {
    const char* key = name.c_str();
    if (name.empty() || !qEnvironmentVariableIsSet(key)) {
        return std::nullopt;
    }
    return qgetenv(key).toStdString();
}

void QtProcessFacility::exit(int status) {
    auto* application = QCoreApplication::instance();
    if (!application) {
        return;
    }
    QCoreApplication::exit(status);
    if (QThread::currentThread()->loopLevel() == 0) {
        // No loop runs to be stopped: QCoreApplication::exec would start afresh and run on.
        QMetaObject::invokeMethod(
            application, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
    }
}

void QtProcessFacility::releaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void QtProcessFacility::openUrl(const std::string& url) {
    // Through the freedesktop opener (xdg-open or the portal), never a shell.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace pictavo
