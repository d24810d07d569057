#include "host/linux/xdg_user_directories.h"

#include <QDir>
#include <QStandardPaths>

namespace pictavo {
namespace {

constexpr const char* kFolderName = "pictavo";

// `folder` + "/" + `name`, with exactly one separator.
std::string join(std::string folder, const char* name) {
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + "/" + name;
}

}  // namespace

std::string XdgUserDirectories::applicationSupportDirectory() const {
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    if (configHome.startsWith('/')) {
        return join(configHome.toStdString(), kFolderName);
    }
    // QDir::homePath is $HOME, or the root folder when HOME is unset or empty.
    return join(join(QDir::homePath().toStdString(), ".config"), kFolderName);
}

std::string XdgUserDirectories::temporaryDirectory() const {
    // Qt gives $TMPDIR (else /tmp), resolved; nothing when TMPDIR names a missing folder.
    const QString path = QDir::tempPath();
    return path.isEmpty() ? "/tmp" : path.toStdString();
}

std::string XdgUserDirectories::videosDirectory() const {
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString();
}

std::string XdgUserDirectories::picturesDirectory() const {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
}

}  // namespace pictavo
