/*
 * Builds two candidate paths for the recorder module from the program's folder and build-time
 * macros, without checking that either exists.
 */
#include "host/linux/recorder_module_paths.h"

#include <QDir>

namespace pictavo {

std::vector<std::string> recorderModulePaths(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString file = QStringLiteral(PICTAVO_RECORDER_MODULE_FILE);
    const QString installed =
        QStringLiteral(PICTAVO_RECORDER_MODULE_FROM_PROGRAM) + QLatin1Char('/') + file;
    // cleanPath resolves `..` textually: /opt/bin/../lib becomes /opt/lib.
    return {QDir::cleanPath(folder.filePath(file)).toStdString(),
            QDir::cleanPath(folder.filePath(installed)).toStdString()};
}

}  // namespace pictavo
