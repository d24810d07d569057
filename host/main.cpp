#include <QApplication>
#include <QLayout>
#include <QSessionManager>
#include <memory>

#include "app/controller/pictavo_app.h"
#include "app/services/tray_service.h"
#include "app/theme/fonts.h"
#include "core/async/task.h"
#include "core/util/log.h"
#include "host/app_id.h"
#include "host/facility_loader.h"
#include "host/host_channel.h"
#include "host/main_window.h"
#include "host/single_instance.h"
#include "host/termination_signals.h"

namespace {

using namespace pictavo;

// Runs the application and puts its root into the window once it is ready.
Task<void> startApp(Facilities facilities, MainWindow& window, std::unique_ptr<PictavoApp>& root) {
    root = co_await runApp(facilities);
    window.layout()->addWidget(root.get());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qCCritical(logHost, "no X display to show on (DISPLAY is not set)");
        return 1;
    }
    // Global shortcuts and the overlay need X11; under Wayland that is XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Pictavo");
    QApplication::setDesktopFileName(QStringLiteral(PICTAVO_APP_ID));
    // It lives in the tray: closing or hiding the window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (instance.handOverToRunning()) {
        return 0;
    }
    loadAppFonts();

    MainWindow window;
    std::unique_ptr<LinuxFacilities> facilities;
    try {
        facilities = std::make_unique<LinuxFacilities>(window);
    } catch (const std::exception& e) {
        qCCritical(logHost, "%s", e.what());
        return 1;
    }
    HostChannel hostChannel(facilities->messenger(), window);
    facilities->tray().setMenuAboutToShowHandler([&window, facilities = facilities.get()] {
        facilities->tray().setItemShortcut(TrayService::kCaptureItem,
                                           window.trayShortcut().value_or(QKeySequence()));
    });
    instance.listen(facilities->messenger());

    std::unique_ptr<PictavoApp> root;
    // Quitting stops a running recording and waits for its file; before the App is up there
    // is nothing to save.
    const TerminationSignals terminationSignals([&root](int) {
        if (root) {
            root->controller().quit().detach();
        } else {
            QCoreApplication::exit(0);
        }
    });
    // The session ends (log out): the recording is saved now, while the X server still runs.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, [&root](QSessionManager&) {
        if (root) {
            root->controller().recording().stopRunning().detach();
        }
    });
    startApp(facilities->facilities(), window, root).detach();
    const int status = QApplication::exec();
    root.reset();
    return status;
}
