/*
 * Builds the widget for each view in a table and installs one factory per view in the view host. A
 * factory returns a ViewScreen: the widget and a refresh function, which may be empty. Values go
 * in as constructor arguments when a screen is built, and again through the refresh function,
 * which reads the controller's current settings. User actions come back through lambdas that hold
 * a reference to the controller; it owns the view host, so it outlasts the screens. Coroutine
 * actions whose result no screen needs are started with runDetached.
 */
#include "app/controller/app_screens.h"

#include <QPalette>
#include <utility>

#include "app/capture/capture_overlay.h"
#include "app/controller/app_controller.h"
#include "app/controller/run_detached.h"
#include "app/controller/view_host.h"
#include "app/models/hotkey_preset.h"
#include "app/recording/recording_screen.h"
#include "app/screens/about_screen.h"
#include "app/screens/help_screen.h"
#include "app/screens/home_screen.h"
#include "app/screens/preferences_screen.h"
#include "app/screens/profile_screen.h"
#include "app/screens/quick_overlay_screen.h"
#include "app/screens/settings_screen.h"
#include "app/services/key_labels.h"

namespace pictavo {

namespace {

// The current shortcut as the screens show it.
QString shortcutLabel(const AppController& app) {
    return QString::fromStdString(resolveHotKeyLabel(app.settings()));
}

// A recording shortcut as the screens show it; none when it is not set.
std::optional<QString> bindingLabel(const std::optional<HotKeyBinding>& binding) {
    // An unset binding stays empty instead of becoming text, so each caller decides how to show
    // its absence: the quick overlay passes it on as it is, the help screen turns it into empty
    // text.
    if (!binding) {
        return std::nullopt;
    }
    return QString::fromStdString(formatHotKey(binding->key(), binding->modifiers()));
}

// Changes the view without touching the window, so size and position stay as they are. The
// settings screens use leaveSettings() and leavePreferences() instead, which resize and centre the
// window for home.
auto backHome(AppController& app) {
    return [&app] { app.switchTo(View::home); };
}

// The screen does not wait for the write. saveSettings() itself tells the user when the file
// cannot be written or a shortcut cannot be registered.
auto save(AppController& app) {
    return [&app](AppSettings next) { runDetached(app.saveSettings(std::move(next))); };
}

// Hands back the task rather than detaching it, because the screen has to wait for the recorded
// combination. An empty result means there is nothing to take over.
auto recordHotKey(AppController& app) {
    return [&app] { return app.recordHotKey(); };
}

// Read as the screen is built, so it shows what the desktop's own startup settings left.
StartAtLogin startAtLogin(AppController& app) {
    // The change callback answers with the state the desktop reports afterwards, which can differ
    // from the one asked for when the change fails.
    return {.enabled = app.startsAtLogin(),
            .change = [&app](bool enabled) { return app.setStartAtLogin(enabled); }};
}

ViewScreen homeScreen(AppController& app, const PictavoPalette& palette) {
    auto screen = std::make_unique<HomeScreen>(
        palette, shortcutLabel(app), app.hotKeyRegistered(),
        HomeScreen::Actions{
            .onCapture = [&app] { app.capture().captureRegion(); },
            .onChangeShortcut = [&app] { app.openSettings(); },
            .onAbout = [&app] { app.switchTo(View::about); },
            .onProfile = [&app] { app.switchTo(View::profile); },
            .onQuit = [&app] { runDetached(app.quit()); },
            .onMinimize = [&app] { runDetached(app.minimizeToTray()); },
            .onRecord = {},
        });
    // Taken before the unique_ptr is moved into the result. The move does not relocate the widget,
    // so the pointer stays valid for the refresh function for as long as the widget lives.
    HomeScreen* const home = screen.get();
    // Both values can change while home is open: saving settings may bring another shortcut, and
    // registering it may succeed or fail.
    return {std::move(screen), [&app, home] {
                home->setShortcutLabel(shortcutLabel(app));
                home->setShortcutRegistered(app.hotKeyRegistered());
            }};
}

ViewScreen settingsScreen(AppController& app, const PictavoPalette& palette) {
    // The lambdas below capture this reference by reference, which binds them to the controller's
    // own Dependencies and not to a local of this function. They can therefore still be called
    // after it has returned.
    const AppController::Dependencies& deps = app.dependencies();
    // Used twice, by the settings screen itself and by its recording panel, so each gets a copy.
    const auto pickFolder = [&deps](std::string initial) {
        return deps.facilities.fileDialogs.pickFolder(std::move(initial));
    };
    RecordingSettingsPanel::Services recording{
        .folderFor =
            [&deps](const RecordingSettings& settings) {
                return deps.recorderService.folderFor(settings);
            },
        .listAudioDevices = [&deps] { return deps.recorderService.listAudioDevices(); },
        .pickFolder = pickFolder,
        // Neither a folder that cannot be made nor a browser that does not start is reported:
        // the button then just does nothing.
        .openFolder = [&app](std::string folder) { app.recording().showFolder(folder); },
        .recordHotKey = recordHotKey(app)};
    // No refresh: the screen keeps its own draft while it is open.
    return {std::make_unique<SettingsScreen>(
                palette, app.settings(), app.recorderAvailable(),
                SettingsScreen::Actions{
                    .onSave = save(app),
                    .onBack = [&app] { app.leaveSettings(); },
                    .onThemePreview = [&app](ThemeMode mode) { app.applyTheme(mode); },
                    .recordHotKey = recordHotKey(app),
                    .pickFolder = pickFolder,
                    .recording = std::move(recording),
                    .startAtLogin = startAtLogin(app)}),
            {}};
}

// Unlike the full settings screen, this one is given the stored settings at each refresh. After a
// failed save it therefore goes back to the values that are really in force.
ViewScreen preferencesScreen(AppController& app, const PictavoPalette& palette) {
    auto screen = std::make_unique<PreferencesScreen>(
        palette, app.settings(),
        PreferencesScreen::Actions{.onSave = save(app),
                                   .onBack = [&app] { app.leavePreferences(); },
                                   .recordHotKey = recordHotKey(app),
                                   .startAtLogin = startAtLogin(app)});
    PreferencesScreen* const preferences = screen.get();
    return {std::move(screen), [&app, preferences] { preferences->setSettings(app.settings()); }};
}

ViewScreen aboutScreen(AppController& app, const PictavoPalette& palette) {
    return {std::make_unique<AboutScreen>(
                palette, AboutScreen::Actions{.onBack = backHome(app),
                                              .openUrl =
                                                  [&app](const QString& url) {
                                                      app.dependencies().facilities.process.openUrl(
                                                          url.toStdString());
                                                  }}),
            {}};
}

// None without a recorder, which has no shortcuts to tell of.
std::optional<RecordingShortcuts> recordingShortcuts(const AppController& app) {
    // Tells "no recorder" apart from "shortcut not set": without a recorder the whole result is
    // missing, with one all three entries are there and an unset shortcut becomes empty text.
    if (!app.recorderAvailable()) {
        return std::nullopt;
    }
    const RecordingSettings& recording = app.settings().recording();
    return RecordingShortcuts{.overlay = bindingLabel(recording.overlayHotKey()).value_or(""),
                              .record = bindingLabel(recording.recordHotKey()).value_or(""),
                              .pause = bindingLabel(recording.pauseHotKey()).value_or("")};
}

ViewScreen helpScreen(AppController& app, const PictavoPalette& palette) {
    auto screen = std::make_unique<HelpScreen>(palette, shortcutLabel(app), backHome(app),
                                               recordingShortcuts(app));
    HelpScreen* const help = screen.get();
    // The recording shortcuts are worked out afresh too, since they come from the same settings as
    // the capture shortcut and can change with them.
    return {std::move(screen), [&app, help] {
                help->setShortcutLabel(shortcutLabel(app));
                help->setRecordingShortcuts(recordingShortcuts(app));
            }};
}

ViewScreen profileScreen(AppController& app, const PictavoPalette& palette) {
    // Reads the name at the moment of the call. The refresh function keeps its own copy of this
    // lambda, so after a rename it shows the new name, and after a failed save the old one again.
    const auto displayName = [&app] {
        return QString::fromStdString(app.settings().displayName());
    };
    auto screen = std::make_unique<ProfileScreen>(
        palette, displayName(),
        ProfileScreen::Actions{
            .onRename =
                [&app](std::string name) { runDetached(app.renameProfile(std::move(name))); },
            .onSignIn = [&app] { runDetached(app.dependencies().dialogs.signInComingSoon()); },
            .onBack = backHome(app)},
        [&app](std::string current) {
            return app.dependencies().dialogs.askName(std::move(current));
        });
    ProfileScreen* const profile = screen.get();
    return {std::move(screen), [profile, displayName] { profile->setDisplayName(displayName()); }};
}

// Before the grab has an image, or a recording its session: plain black rather than a flash of
// the home screen.
ViewScreen blackScreen() {
    auto screen = std::make_unique<QWidget>();
    // A plain QWidget does not paint its palette's window colour by itself when it sits inside
    // another widget; without this the black set below would not show.
    screen->setAutoFillBackground(true);
    QPalette black = screen->palette();
    black.setColor(QPalette::Window, Qt::black);
    screen->setPalette(black);
    // Nothing on it depends on the settings, so the refresh function is empty.
    return {std::move(screen), {}};
}

ViewScreen captureScreen(AppController& app, const PictavoPalette& palette) {
    // The view can be switched to before the screenshot exists. Dereferencing the empty optional
    // would be undefined behaviour, so the black screen stands in until the factory is called with
    // an image.
    const std::optional<QImage>& image = app.state().capturedImage;
    if (!image) {
        return blackScreen();
    }
    const AppController::Dependencies& deps = app.dependencies();
    // The monitor layout and the pointer position are read once, as the overlay is built; a later
    // refresh passes neither.
    CaptureOverlay::Inputs inputs{
        .image = *image,
        .downscale = app.settings().downscaleHiDpi(),
        .monitors = MonitorLayout::ofDesktop(),
        .pointer = MonitorLayout::pointerOnDesktop(),
        .onClose = [&app] { runDetached(app.capture().closeCapture()); },
        .onRecord = nullptr,
        .recordingSettings = app.settings().recording(),
        .onRecordingSettingsChanged =
            [&app](RecordingSettings next) {
                runDetached(app.recording().saveRecordingSettings(std::move(next)));
            },
    };
    // Outside record mode onRecord stays null. In record mode the selected area is handed to the
    // recording flow, which starts recording it.
    if (app.state().recordMode) {
        inputs.onRecord = [&app](QRectF area) {
            runDetached(app.recording().beginRecording(area));
        };
    }
    CaptureOverlay::Outputs outputs{
        .clipboard = deps.clipboardService,
        .upload = deps.uploadService,
        .fileDialogs = app.captureFileDialogs(),
        .showMessage = [&app](const std::string& message) { app.showMessage(message); },
    };
    auto overlay = std::make_unique<CaptureOverlay>(palette, std::move(inputs), std::move(outputs));
    // Keeps access for the refresh function after ownership moves into the result, as in the other
    // screens.
    CaptureOverlay* const shown = overlay.get();
    // Stored recording settings are shown again; everything else the overlay keeps itself.
    return {std::move(overlay),
            [&app, shown] { shown->setRecordingSettings(app.settings().recording()); }};
}

ViewScreen quickOverlayScreen(AppController& app, const PictavoPalette& palette) {
    if (!app.state().capturedImage) {
        return blackScreen();
    }
    const RecordingSettings& recording = app.settings().recording();
    // The screenshot and the area actions both go through captureRegion() and differ just in the
    // last argument: false selects an area for a picture, true one for a recording. Recording the
    // full screen needs no selection and goes straight to the recording flow.
    auto screen = std::make_unique<QuickOverlayScreen>(
        palette,
        QuickOverlayScreen::Inputs{
            .image = app.state().capturedImage,
            .settings = recording,
            .overlayHint = bindingLabel(recording.overlayHotKey()),
            .recordHint = bindingLabel(recording.recordHotKey()),
            .onScreenshot = [&app] { runDetached(app.capture().captureRegion(false, false)); },
            .onRecordScreen = [&app] { runDetached(app.recording().recordFullScreen()); },
            .onRecordArea = [&app] { runDetached(app.capture().captureRegion(false, true)); },
            .onRecordings =
                [&app] {
                    // Started, not awaited: the overlay closes whether or not the folder opens.
                    runDetached(app.recording().openRecordingsFolder());
                    runDetached(app.capture().closeCapture());
                },
            .onSettings = [&app] { app.openSettings(); },
            .onSettingsChanged =
                [&app](RecordingSettings next) {
                    runDetached(app.recording().saveRecordingSettings(std::move(next)));
                },
            .onClose = [&app] { runDetached(app.capture().closeCapture()); },
        });
    QuickOverlayScreen* const shown = screen.get();
    return {std::move(screen), [&app, shown] {
                // Fetched again at each refresh instead of reusing the values from the build, so
                // changed settings and shortcut hints appear while the overlay stays open.
                const RecordingSettings& stored = app.settings().recording();
                shown->setSettings(stored);
                shown->setHints(bindingLabel(stored.overlayHotKey()),
                                bindingLabel(stored.recordHotKey()));
            }};
}

ViewScreen recordingScreen(AppController& app, const PictavoPalette& palette) {
    // The session belongs to the recording flow, and the screen just refers to it. It is null
    // while no recording has been set up, which the black screen covers.
    RecordingSession* const session = app.recording().session();
    if (!session) {
        return blackScreen();
    }
    const AppController::Dependencies& deps = app.dependencies();
    RecordingScreen::Services services{
        .session = *session,
        .recorder = deps.recorderService,
        .scheduler = deps.facilities.scheduler,
        .askText = [&deps] { return deps.dialogs.askAnnotationText(); },
    };
    auto screen =
        std::make_unique<RecordingScreen>(palette, app.state().recordRegion, std::move(services));
    // Takes the host's size at once, so the screen does not start out at Qt's default size before
    // the host has laid it out.
    screen->resize(app.widget().size());
    // No refresh function: the screen gets the session and the recorder themselves and does not
    // depend on later settings.
    return {std::move(screen), {}};
}

}  // namespace

// Has to run before the host is first asked to show a view. Nothing is built here: each factory
// runs when the host wants its screen, with the palette passed at that time. A new view needs a
// row in this table.
void installAppScreens(ViewHost& host, AppController& app) {
    using Build = ViewScreen (*)(AppController&, const PictavoPalette&);
    const std::pair<View, Build> screens[] = {
        {View::home, homeScreen},
        {View::settings, settingsScreen},
        {View::preferences, preferencesScreen},
        {View::capture, captureScreen},
        {View::overlay, quickOverlayScreen},
        {View::recording, recordingScreen},
        {View::about, aboutScreen},
        {View::help, helpScreen},
        {View::profile, profileScreen},
    };
    // Not a structured binding: clang 14, which builds the fuzzers, cannot capture one.
    for (const auto& screen : screens) {
        // Copied out of the table and captured by value, because the factory is called long after
        // the local array is gone.
        const Build build = screen.second;
        host.setFactory(screen.first, [&app, build](const PictavoPalette& palette) {
            return build(app, palette);
        });
    }
}

}  // namespace pictavo
