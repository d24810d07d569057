#include "recorder/plugin/loaded_recording_engine.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "recorder/engine/sound_server_unreachable.h"

namespace pictavo::recorder {
namespace {

using testing::HasSubstr;

// Whether the process has the library mapped, without loading it.
bool isLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) {
        dlclose(handle);
    }
    return handle != nullptr;
}

RecordingOptions optionsFor(int width, int height) {
    RecordingOptions options;
    options.area = {0, 0, width, height};
    options.path = "/nonexistent/never-written.mp4";
    return options;
}

std::string writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& contents) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path.toStdString();
}

// The message of the RecordingError that call throws, or "" when it throws none.
std::string recordingErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const RecordingError& e) {
        return e.what();
    }
    return "";
}

TEST(LoadedRecordingEngineTest, LoadsTheModuleOnFirstUseOnly) {
    ASSERT_FALSE(isLoaded(FAKE_RECORDER_MODULE));
    LoadedRecordingEngine engine({FAKE_RECORDER_MODULE});
    EXPECT_FALSE(isLoaded(FAKE_RECORDER_MODULE));

    const std::vector<AudioDevice> devices = engine.listAudioDevices();

    EXPECT_EQ(devices, (std::vector<AudioDevice>{{"fake.monitor", "Fake output", true, true}}));
    EXPECT_TRUE(isLoaded(FAKE_RECORDER_MODULE));
    EXPECT_EQ(engine.start(optionsFor(64, 48))->info().codec, "fake");
}

TEST(LoadedRecordingEngineTest, ClosesTheModuleWithTheEngineWhenNoSessionRuns) {
    {
        LoadedRecordingEngine engine({FAKE_RECORDER_MODULE});
        engine.listAudioDevices();
        ASSERT_TRUE(isLoaded(FAKE_RECORDER_MODULE));
    }
    EXPECT_FALSE(isLoaded(FAKE_RECORDER_MODULE));
}

TEST(LoadedRecordingEngineTest, ASessionKeepsTheModuleLoadedAfterTheEngineIsGone) {
    auto engine =
        std::make_unique<LoadedRecordingEngine>(std::vector<std::string>{FAKE_RECORDER_MODULE});
    std::unique_ptr<RecordingSession> session = engine->start(optionsFor(64, 48));
    engine.reset();

    ASSERT_TRUE(isLoaded(FAKE_RECORDER_MODULE));
    // Runs the module's code: it would crash had the module been closed.
    EXPECT_EQ(session->info().width, 64);
    EXPECT_EQ(recordingErrorOf([&] { session->stop(); }), "the fake module stops with an error");

    session.reset();
    EXPECT_FALSE(isLoaded(FAKE_RECORDER_MODULE));
}

TEST(LoadedRecordingEngineTest, UsesTheFirstPathThatLoads) {
    const QTemporaryDir dir;
    LoadedRecordingEngine engine({dir.filePath(QStringLiteral("missing.so")).toStdString(),
                                  FAKE_RECORDER_MODULE, FAKE_RECORDER_MODULE_WITHOUT_FACTORY});

    EXPECT_EQ(engine.listAudioDevices().size(), 1u);
    EXPECT_FALSE(isLoaded(FAKE_RECORDER_MODULE_WITHOUT_FACTORY));
}

// Whatever cannot be loaded comes back as a RecordingError the channel hands to the user, with
// the dynamic loader's reason, on every call: nothing crashes and nothing is half loaded.
TEST(LoadedRecordingEngineTest, AModuleThatCannotBeLoadedIsARecordingError) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {dir.filePath(QStringLiteral("missing.so")).toStdString(), "No such file or directory"},
        // Longer than an ELF header, which the loader reads before it looks at the bytes.
        {writeFile(dir, "text.so", QByteArray("not a library\n").repeated(100)),
         "invalid ELF header"},
        {writeFile(dir, "empty.so", ""), "file too short"},
        {FAKE_RECORDER_MODULE_WITHOUT_FACTORY,
         "undefined symbol: pictavo_create_recording_engine_v1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LoadedRecordingEngine engine({c.path});
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::string fromStart = recordingErrorOf([&] { engine.start(optionsFor(8, 8)); });
            EXPECT_THAT(fromStart, HasSubstr("The recorder could not be loaded"));
            EXPECT_THAT(fromStart, HasSubstr(c.path));
            EXPECT_THAT(fromStart, HasSubstr(c.reason));
            EXPECT_EQ(recordingErrorOf([&] { engine.listAudioDevices(); }), fromStart);
        }
    }
    EXPECT_FALSE(isLoaded(FAKE_RECORDER_MODULE_WITHOUT_FACTORY));
    EXPECT_THAT(recordingErrorOf([] { LoadedRecordingEngine({}).listAudioDevices(); }),
                HasSubstr("The recorder could not be loaded"));
}

// The module has its own copy of the error classes' type information: a handler in the program
// must still match them by type, or a refused recording would end the program.
TEST(LoadedRecordingEngineTest, ErrorsThrownInTheModuleAreCaughtByTheirType) {
    LoadedRecordingEngine engine({FAKE_RECORDER_MODULE});

    EXPECT_EQ(recordingErrorOf([&] { engine.start(optionsFor(0, 0)); }),
              "the fake module records no empty area");
    RecordingOptions withMicrophone = optionsFor(8, 8);
    withMicrophone.microphone = true;
    EXPECT_THROW(engine.start(withMicrophone), SoundServerUnreachable);
}

TEST(LoadedRecordingEngineTest, TheRealModuleLoadsAndItsErrorsAreCaughtByType) {
    ASSERT_FALSE(isLoaded(RECORDER_MODULE));
    LoadedRecordingEngine engine({RECORDER_MODULE});

    // The encoded size is checked before anything is opened, so this needs no display.
    EXPECT_EQ(recordingErrorOf([&] { engine.start(optionsFor(0, 0)); }),
              "The area to record is empty.");
    EXPECT_TRUE(isLoaded(RECORDER_MODULE));
}

}  // namespace
}  // namespace pictavo::recorder
