/*
 * Runs the app controller against a settings file that cannot be replaced, cannot be read or is in
 * order, and checks what the user is told and which settings stay in force. The fixture starts the
 * app first; breakTheSettingsFile() then makes later saves fail, and blockOn() waits for each one
 * to end. Failures are looked for in two places, the platform's notifications and the window's
 * snack bar, depending on whether the window is open.
 */
#include <QDir>

#include "app/components/base/snack_bar.h"
#include "core/async/block_on.h"
#include "unit/app/controller/app_controller_fixture.h"

namespace pictavo::app_test {
namespace {

class SettingsStoreTest : public AppControllerTest {
protected:
    // From now on the file cannot be written: its place is taken by a folder that is not empty.
    void breakTheSettingsFile() {
        // The old file has to go first, because mkpath() cannot make a folder where a regular file
        // stands. A missing file does no harm, as the result of remove() is not used.
        const QString path = QString::fromStdString(settingsService.settingsFilePath());
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    }

    // rfind() with position 0 can match only at the very start, so callers give the fixed
    // beginning of a message and leave out the system's own wording.
    bool notified(const std::string& start) const {
        const auto& shown = platform.notifications.shown;
        return std::any_of(shown.begin(), shown.end(),
                           [&](const std::string& text) { return text.rfind(start, 0) == 0; });
    }

    // Gives an empty string both when there is no snack bar and when it is hidden, so a
    // startsWith() check fails in either case.
    QString snackText() {
        auto* snack = app->widget().findChild<SnackBar*>();
        return snack != nullptr && snack->isVisibleTo(&app->widget()) ? snack->text() : QString();
    }

    // Both values differ from the defaults, so a fallback to the defaults cannot pass for a return
    // to the stored settings.
    const AppSettings stored =
        AppSettings().copyWith({.themeMode = ThemeMode::light, .hotKeyPresetId = "ctrl_alt_s"});
};

TEST_F(SettingsStoreTest, AFailedSaveShowsWhatIsStoredTellsWhyAndRegistersFromIt) {
    writeSettingsFile(encodeSettings(stored));
    start();
    breakTheSettingsFile();
    // Drops what start() logged, so the comparison at the end sees only the calls the failed save
    // led to.
    take();
    AppSettings next = stored.copyWith({.themeMode = ThemeMode::dark, .hotKeyPresetId = "f10"});
    blockOn(app->saveSettings(std::move(next)));
    EXPECT_EQ(app->settings(), stored);
    EXPECT_EQ(themeMode.value(), ThemeMode::light);
    EXPECT_TRUE(notified("Pictavo: Couldn't save your settings: cannot rename")) << [&] {
        std::string all;
        for (const auto& text : platform.notifications.shown)
            all += text + "\n";
        return all;
    }();
    // 458774 is 0x70016, the S key of the stored ctrl_alt_s; the refused f10 must not be
    // registered.
    EXPECT_EQ(take(), (Log{"shortcuts.unregisterAll", "shortcuts.register 458774 control,alt",
                           "host.setTrayShortcut {'key':'s','modifiers':['control','alt']}"}));
}

TEST_F(SettingsStoreTest, WhileTheWindowIsShownTheWindowTells) {
    start();
    blockOn(app->openWindow(View::settings));
    breakTheSettingsFile();
    platform.notifications.shown.clear();
    blockOn(app->renameProfile("Ada"));
    EXPECT_EQ(app->settings().displayName(), AppSettings().displayName());
    EXPECT_TRUE(snackText().startsWith("Couldn't save your settings: "))
        << snackText().toStdString();
    EXPECT_TRUE(platform.notifications.shown.empty());
}

TEST_F(SettingsStoreTest, RecordingSettingsThatCannotBeSavedAreTakenBack) {
    start();
    breakTheSettingsFile();
    const RecordingSettings before = app->settings().recording();
    RecordingSettings next = before.copyWith({.fps = 15});
    blockOn(app->recording().saveRecordingSettings(std::move(next)));
    EXPECT_EQ(app->settings().recording(), before);
    EXPECT_TRUE(notified("Pictavo: Couldn't save your settings: "));
}

TEST_F(SettingsStoreTest, OnceTheFileCanBeWrittenAgainTheNextSaveStoresEverything) {
    start();
    breakTheSettingsFile();
    blockOn(app->renameProfile("Ada"));
    // The folder holds another one, so it must be removed recursively before a file can take its
    // path again.
    ASSERT_TRUE(
        QDir(QString::fromStdString(settingsService.settingsFilePath())).removeRecursively());
    blockOn(app->saveSettings(stored));
    EXPECT_EQ(app->settings(), stored);
    EXPECT_EQ(blockOn(settingsService.load()), stored);
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsToldOnceWithWhereItIsKept) {
    // The text is valid JSON and its theme is a usable value, yet the result is the full defaults:
    // one bad value rejects the whole file.
    writeSettingsFile(R"({"themeMode":"dark","autoCopyOnCapture":"yes"})");
    start();
    const auto kept = settingsService.unreadableFile();
    // Both optionals must hold a value before the kept path is dereferenced below.
    ASSERT_TRUE(kept && kept->keptAs);
    // Comparing the whole list also proves that nothing else was notified.
    EXPECT_EQ(platform.notifications.shown,
              std::vector<std::string>{
                  "Pictavo: Your settings could not be read, so Pictavo started with its "
                  "defaults. The old file is kept as " +
                  *kept->keptAs + "."});
    EXPECT_EQ(app->settings(), AppSettings());
}

TEST_F(SettingsStoreTest, AReadableFileIsNotToldAbout) {
    writeSettingsFile(encodeSettings(stored));
    start();
    EXPECT_TRUE(platform.notifications.shown.empty());
    EXPECT_EQ(app->settings(), stored);
}

}  // namespace
}  // namespace pictavo::app_test
