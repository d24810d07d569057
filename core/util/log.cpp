#include "core/util/log.h"

// Debug lines are off unless QT_LOGGING_RULES switches them on.
Q_LOGGING_CATEGORY(logAsync, "pictavo.async", QtInfoMsg)
Q_LOGGING_CATEGORY(logHost, "pictavo.host", QtInfoMsg)
Q_LOGGING_CATEGORY(logInstance, "pictavo.instance", QtInfoMsg)
Q_LOGGING_CATEGORY(logX11, "pictavo.x11", QtInfoMsg)
Q_LOGGING_CATEGORY(logTray, "pictavo.tray", QtInfoMsg)
Q_LOGGING_CATEGORY(logAppearance, "pictavo.appearance", QtInfoMsg)
