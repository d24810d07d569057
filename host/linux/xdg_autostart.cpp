/*
 * Turns starting at login on and off by writing or removing a desktop entry in the user's
 * autostart folder. The file itself is the only state: enabled() reads it afresh each time, and
 * setEnabled() replaces it whole or deletes it, throwing std::runtime_error on failure. The
 * program's path passes through execArgument() on its way into the entry, since the format has its
 * own quoting and escaping.
 */
#include "host/linux/xdg_autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

namespace pictavo {
namespace {

// The characters the desktop entry rules reserve in an Exec argument.
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

std::runtime_error failure(const QString& what, const QString& path, const QString& why) {
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, path, why).toStdString());
}

// The value of `key` in the entry's [Desktop Entry] group; empty when it is not there.
QString valueIn(const QString& text, const QString& key) {
    bool inEntry = false;
    for (const QString& raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[')) {
            // Each header switches the flag, so a key of the same name in another group is passed
            // over. Within the group the first match wins.
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inEntry && equals > 0 && line.left(equals).trimmed() == key) {
            return line.mid(equals + 1).trimmed();
        }
    }
    return {};
}

}  // namespace

XdgAutostart::XdgAutostart(QString appId, QString program)
    : appId_(std::move(appId)), program_(std::move(program)) {}

QString XdgAutostart::entryPath() const {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as empty and a relative path is ignored, as the base directory rules
    // ask; both fall back to .config in the home folder.
    if (!config.startsWith('/')) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return QDir::cleanPath(config + QStringLiteral("/autostart/") + appId_ +
                           QStringLiteral(".desktop"));
}

QString XdgAutostart::execArgument(const QString& program) {
    QString argument = program;
    // A single percent sign would start a field code. The three steps depend on their order:
    // /opt/my app/$x is quoted to "/opt/my app/\$x", and the doubling at the end makes that
    // "/opt/my app/\\$x". A backslash in the path ends up as four.
    argument.replace('%', QStringLiteral("%%"));
    const bool reserved = std::any_of(argument.begin(), argument.end(),
                                      [](QChar c) { return kReserved.contains(c); });
    if (reserved) {
        QString quoted = QStringLiteral("\"");
        for (const QChar c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        argument = quoted + '"';
    }
    // The string escapes of every value come on top: a backslash is written twice.
    argument.replace('\\', QStringLiteral("\\\\"));
    return argument;
}

QString XdgAutostart::entry() const {
    // Both values go in with one arg() call, because a chained second call would also replace a %2
    // that is part of the program's path.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Pictavo\n"
               "Exec=%1\n"
               "Icon=%2\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(program_), appId_);
}

bool XdgAutostart::enabled() const {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // A missing key reads as empty and so leaves the entry enabled; only these exact values turn
    // it off.
    return valueIn(text, QStringLiteral("Hidden")) != QStringLiteral("true") &&
           valueIn(text, QStringLiteral("X-GNOME-Autostart-enabled")) != QStringLiteral("false");
}

void XdgAutostart::setEnabled(bool enabled) {
    const QString path = entryPath();
    if (!enabled) {
        // A dangling link counts as there too: exists() would follow it.
        if (QFileInfo(path).isSymLink() || QFile::exists(path)) {
            QFile file(path);
            if (!file.remove()) {
                throw failure(QStringLiteral("cannot remove"), path, file.errorString());
            }
        }
        return;
    }
    // A line break would end the Exec line and let the rest of the path be read as further keys.
    if (program_.contains('\n') || program_.contains('\r')) {
        throw std::runtime_error("the program's path cannot be written into a desktop entry");
    }
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error(QStringLiteral("cannot create %1").arg(folder).toStdString());
    }
    // Written beside the entry and renamed over it, so the desktop never reads half of one.
    QSaveFile file(path);
    // The entry is replaced only by commit(), so a failed open or write leaves the earlier one as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(entry().toUtf8()) < 0 || !file.commit()) {
        throw failure(QStringLiteral("cannot write"), path, file.errorString());
    }
}

}  // namespace pictavo
