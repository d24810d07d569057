#pragma once

#include <QLoggingCategory>

// One logging category per area, so a maintainer can switch an area's messages on or off with
// QT_LOGGING_RULES (for example "pictavo.x11.debug=true") without touching the others.
Q_DECLARE_LOGGING_CATEGORY(logAsync)       // pictavo.async: operations nobody waits for
Q_DECLARE_LOGGING_CATEGORY(logHost)        // pictavo.host: start-up of the program
Q_DECLARE_LOGGING_CATEGORY(logInstance)    // pictavo.instance: the single-instance socket
Q_DECLARE_LOGGING_CATEGORY(logX11)         // pictavo.x11: shortcuts and the window on X
Q_DECLARE_LOGGING_CATEGORY(logTray)        // pictavo.tray: the tray icon and its menu
Q_DECLARE_LOGGING_CATEGORY(logAppearance)  // pictavo.appearance: the desktop's colour scheme
