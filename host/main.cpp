#include <QApplication>
#include <QLayout>
#include <QSessionManager>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/controller/pictavo_app.h"
#include "app/services/tray_service.h"
#include "app/theme/fonts.h"
#include "core/async/task.h"
#include "core/channel/method_channel.h"
#include "core/util/log.h"
#include "host/app_id.h"
#include "host/command_line.h"
#include "host/facility_loader.h"
#include "host/host_channel.h"
#include "host/main_window.h"
#include "host/single_instance.h"
#include "host/termination_signals.h"

namespace {

using namespace pictavo;

// How long a launch waits for the running program's answer: "activate" comes back at once, an
// action may wait for the program's start-up and "stop" for the recording's file.
constexpr int kActivateTimeoutMs = 3000;
constexpr int kActionTimeoutMs = 30000;

void complain(const std::string& reason) {
    std::fprintf(stderr, "pictavo: %s\n", reason.c_str());
}

// Hands the launch to a running Pictavo: the status to exit with, or none when this process is
// to be Pictavo.
std::optional<int> handToRunning(const SingleInstance& instance,
                                 const std::optional<CommandLineAction>& action) {
    if (!action) {
        return instance.handOverToRunning(kActivateTimeoutMs) ? std::optional(0) : std::nullopt;
    }
    // After "quit" the launch returns once the program has gone, so that a new start right
    // after it does not meet the old one.
    const SingleInstance::HandOver result =
        instance.handOver(action->method, kActionTimeoutMs, action->method == "quit");
    switch (result.outcome) {
        case SingleInstance::HandOver::Outcome::notRunning:
            if (action->startsPictavo) {
                return std::nullopt;
            }
            complain("Pictavo is not running");
            return 1;
        case SingleInstance::HandOver::Outcome::done:
            return 0;
        case SingleInstance::HandOver::Outcome::refused:
        case SingleInstance::HandOver::Outcome::unanswered:
            complain(result.reason);
            return 1;
    }
    return 1;
}

// Runs the application and puts its root into the window once it is ready; then does what the
// command line asked, as a later launch would have asked it.
Task<void> startApp(Facilities facilities, MainWindow& window, std::unique_ptr<PictavoApp>& root,
                    std::optional<CommandLineAction> action) {
    root = co_await runApp(facilities);
    window.layout()->addWidget(root.get());
    if (!action) {
        co_return;
    }
    // The controller holds the action back until its start-up is complete.
    const MethodChannel instance(facilities.messenger, SingleInstance::kChannel);
    try {
        co_await instance.invokeMethod(action->method);
    } catch (const PlatformError& e) {
        complain(e.message().value_or(e.code()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    // Before anything that needs a display: --help and --version must work without one.
    const CommandLine command = CommandLine::parse(arguments);
    if (command.request() != CommandLine::Request::run) {
        std::FILE* stream = command.request() == CommandLine::Request::misuse ? stderr : stdout;
        std::fputs(command.output().toLocal8Bit().constData(), stream);
        return command.exitStatus();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        // A running Pictavo has its own display, so "stop" or "quit" from a console still reach it.
        const QCoreApplication console(argc, argv);
        if (const std::optional<int> status = handToRunning(SingleInstance(), command.action())) {
            return *status;
        }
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
    if (const std::optional<int> status = handToRunning(instance, command.action())) {
        return *status;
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
    startApp(facilities->facilities(), window, root, command.action()).detach();
    const int status = QApplication::exec();
    root.reset();
    return status;
}
