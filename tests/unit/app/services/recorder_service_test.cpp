/*
 * Checks the service that turns recorder operations into method calls on a channel and the replies
 * back into values. The fixture joins the real service to a fake recorder through an in-memory
 * messenger; a test sets the reply or error first, runs the operation to its end with blockOn, and
 * then looks at the recorded calls or the result. The clock and the user's folders are fixed, so
 * file names and paths can be written out in full. A few tests use real temporary folders, because
 * there the creation of folders and files is what matters.
 */
#include "app/services/recorder_service.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "core/async/block_on.h"
#include "core/channel/local_messenger.h"
#include "support/fake_facilities.h"
#include "support/file_helpers.h"

namespace pictavo {
namespace {

class Directories : public UserDirectories {
public:
    std::string applicationSupportDirectory() const override { return "/config/pictavo"; }
    std::string temporaryDirectory() const override { return temporary; }
    std::string videosDirectory() const override { return videos; }
    std::string picturesDirectory() const override { return "/home/ada/Pictures"; }

    // These two can be changed by a test even after the service was built, which works because the
    // service looks the folder up again when asked.
    std::string temporary = "/tmp";
    std::string videos = "/home/ada/Videos";
};

// The recorder's side of the channel: keeps every call and answers what the test says.
class FakeRecorder {
public:
    explicit FakeRecorder(BinaryMessenger& messenger) : channel_(messenger, "pictavo/recorder") {
        // The handler captures this, so the fake must stay at its address for as long as calls can
        // arrive.
        channel_.setMethodCallHandler([this](MethodCall call) -> Task<EncodableValue> {
            // The call is stored before an error can be thrown, so failed calls are recorded too.
            calls.push_back(call);
            if (error) {
                throw *error;
            }
            co_return reply;
        });
    }

    std::vector<MethodCall> calls;
    // Left alone this is a null value, which tests that do not look at the reply rely on.
    EncodableValue reply;
    std::optional<PlatformError> error;

private:
    // Declared last, the channel is created after the fields its handler uses and destroyed before
    // them.
    MethodChannel channel_;
};

// Month, day, hour, minute and second are single digits, so a missing leading zero would show in a
// file name. The function itself is passed as the service's clock.
QDateTime march7() {
    return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 2));
}

// The order of the members matters: the messenger and the directories must exist before the fake
// and the service that are built from them. The fake is connected before a test body starts, so no
// call goes unanswered. The flag true says that a recorder is available.
class RecorderServiceTest : public ::testing::Test {
protected:
    LocalMessenger messenger;
    Directories directories;
    FakeRecorder recorder{messenger};
    RecorderService service{messenger, directories, true, march7};
};

TEST_F(RecorderServiceTest, StartSendsEveryKeyInOrder) {
    const RecordingSettings settings(RecordingSettings::Fields{
        .outputHeight = 1080,
        .fps = 60,
        .codec = "hevc",
        .rateControl = "cbr",
        .bitrateKbps = 12000,
        .quality = 55,
        .keyframeSeconds = 5,
        .cursor = false,
        .systemAudio = true,
        .systemAudioDevice = "sink.monitor",
        .microphone = true,
        .microphoneDevice = "usb-mic",
    });
    // The rectangle is given by two corners, so the width sent is 410 - 10.5 = 399.5 and the
    // height 320.25 - 20 = 300.25. Fractions must pass through without rounding.
    blockOn(service.start("/v/a.mp4", QRectF(QPointF(10.5, 20), QPointF(410, 320.25)), settings));

    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].method, "start");
    const EncodableMap expected{
        {"monitorAtCursor", false},
        {"left", 10.5},
        {"top", 20.0},
        {"width", 399.5},
        {"height", 300.25},
        {"path", "/v/a.mp4"},
        {"outputHeight", 1080},
        {"fps", 60},
        {"codec", "hevc"},
        {"rateControl", "cbr"},
        {"bitrateKbps", 12000},
        {"quality", 55},
        {"keyframeSeconds", 5},
        {"cursor", false},
        {"systemAudio", true},
        {"systemAudioDevice", "sink.monitor"},
        {"microphone", true},
        {"microphoneDevice", "usb-mic"},
    };
    // EncodableMap equality is entry by entry, in order.
    EXPECT_EQ(recorder.calls[0].arguments, EncodableValue(expected));
    // Doubles stay doubles, even when whole.
    EXPECT_TRUE(recorder.calls[0].arguments.find("top")->is<double>());
}

TEST_F(RecorderServiceTest, DevicesNotChosenAreSentAsEmptyStrings) {
    // Default settings name no device. The keys are still sent, with an empty string in place of a
    // null value.
    blockOn(service.start("/v/a.mp4", QRectF(0, 0, 10, 10), RecordingSettings()));
    const EncodableValue& arguments = recorder.calls.at(0).arguments;
    EXPECT_EQ(*arguments.find("systemAudioDevice"), EncodableValue(""));
    EXPECT_EQ(*arguments.find("microphoneDevice"), EncodableValue(""));
}

TEST_F(RecorderServiceTest, StartRepliesBecomeRecordingInfo) {
    const std::string noSound =
        "Recording without sound: no sound server (PulseAudio or PipeWire) is running.";
    // A key that is missing or null becomes 0 or an empty string, and so does each field when the
    // whole reply is null. The width of 2 to the power of 33 does not fit into 32 bits and shows
    // that sizes are kept as 64-bit integers.
    const std::vector<std::pair<EncodableValue, RecordingInfo>> cases = {
        {EncodableMap{{"width", 1920}, {"height", 1080}, {"codec", "h264"}},
         {1920, 1080, "h264", ""}},
        {EncodableMap{{"width", 1920}, {"height", 1080}, {"codec", "h264"}, {"warning", noSound}},
         {1920, 1080, "h264", noSound}},
        {EncodableMap{{"warning", noSound}, {"codec", "hevc"}}, {0, 0, "hevc", noSound}},
        {EncodableMap{{"width", 1920}, {"height", 1080}}, {1920, 1080, "", ""}},
        {EncodableMap{{"width", std::int64_t{1} << 33}, {"codec", EncodableValue()}},
         {std::int64_t{1} << 33, 0, "", ""}},
        {EncodableMap{{"codec", "h264"}, {"warning", EncodableValue()}}, {0, 0, "h264", ""}},
        {EncodableMap{}, {0, 0, "", ""}},
        {EncodableValue(), {0, 0, "", ""}},
    };
    for (const auto& [reply, expected] : cases) {
        recorder.reply = reply;
        EXPECT_EQ(blockOn(service.start("/v/a.mp4", QRectF(0, 0, 10, 10), RecordingSettings())),
                  expected)
            << reply;
    }
}

TEST_F(RecorderServiceTest, WrongTypedRepliesFailWithoutAPlatformError) {
    // Unlike a missing value, one of the wrong type is an error, and the message names the
    // operation, the type found and the key. A whole number sent as a double is refused as well:
    // 1080.0 is not taken for 1080.
    const std::vector<std::pair<EncodableValue, std::string>> cases = {
        {EncodableMap{{"width", "1920"}},
         "the recorder's reply to \"start\" holds string as \"width\", not an integer"},
        {EncodableMap{{"height", 1080.0}},
         "the recorder's reply to \"start\" holds float64 as \"height\", not an integer"},
        {EncodableMap{{"codec", 264}},
         "the recorder's reply to \"start\" holds int32 as \"codec\", not a string"},
        {EncodableMap{{"codec", "h264"}, {"warning", true}},
         "the recorder's reply to \"start\" holds bool as \"warning\", not a string"},
        {EncodableMap{{"warning", EncodableList{"no sound"}}},
         "the recorder's reply to \"start\" holds list as \"warning\", not a string"},
        {EncodableValue(true), "the recorder's reply to \"start\" is bool, not a map"},
    };
    for (const auto& [reply, message] : cases) {
        recorder.reply = reply;
        try {
            blockOn(service.start("/v/a.mp4", QRectF(0, 0, 10, 10), RecordingSettings()));
            ADD_FAILURE() << "no failure for " << reply;
        } catch (const PlatformError&) {
            ADD_FAILURE() << "a platform error for " << reply;
        } catch (const RecorderReplyError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST_F(RecorderServiceTest, ErrorsOfTheRecorderReachTheCaller) {
    recorder.error = PlatformError("recorder", "The disk is full.");
    // Each entry makes its task only when it is called inside the try block, so an exception is
    // caught whether it comes from creating the task or from running it. The error stays set and
    // is thrown for each of the three.
    for (const auto& operation : std::vector<std::function<Task<void>()>>{
             [&] { return service.stop(); }, [&] { return service.pause(); },
             [&] { return service.resume(); }}) {
        try {
            blockOn(operation());
            ADD_FAILURE() << "no failure";
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.code(), "recorder");
            EXPECT_EQ(e.message(), "The disk is full.");
        }
    }
}

TEST_F(RecorderServiceTest, WithoutAnyoneAnsweringCallsFailAsNotImplemented) {
    // A messenger of its own, on which no handler is registered; the fixture's messenger already
    // has the fake recorder listening.
    LocalMessenger silent;
    const RecorderService lonely(silent, directories, true, march7);
    EXPECT_THROW(blockOn(lonely.stop()), MissingPluginError);
    EXPECT_THROW(blockOn(lonely.start("/a.mp4", QRectF(0, 0, 1, 1), RecordingSettings())),
                 MissingPluginError);
}

TEST_F(RecorderServiceTest, StopPauseAndResumeSendNoArgument) {
    blockOn(service.pause());
    blockOn(service.resume());
    blockOn(service.stop());
    // The empty braces are a null argument, not an empty map, so a call that sent a map without
    // keys would differ.
    const std::vector<MethodCall> expected = {{"pause", {}}, {"resume", {}}, {"stop", {}}};
    EXPECT_EQ(recorder.calls, expected);
}

TEST_F(RecorderServiceTest, OverlaySendsItsThreeKeys) {
    // Two pixels in one row at four bytes each: an opaque red one and a fully transparent one.
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 0, 0, 0};
    blockOn(service.setOverlay(pixels, 2, 1));
    // Without an image the call still carries its three keys, with null in place of the pixels.
    blockOn(service.setOverlay(std::nullopt, 0, 0));
    const std::vector<MethodCall> expected = {
        {"setOverlay", EncodableMap{{"rgba", pixels}, {"width", 2}, {"height", 1}}},
        {"setOverlay", EncodableMap{{"rgba", EncodableValue()}, {"width", 0}, {"height", 0}}},
    };
    EXPECT_EQ(recorder.calls, expected);
    // The pixels must travel as one byte array; a list of separate integers would be another type
    // to the receiver.
    EXPECT_TRUE(recorder.calls[0].arguments.find("rgba")->is<std::vector<std::uint8_t>>());
}

TEST_F(RecorderServiceTest, ClickThroughSendsFlatRectangles) {
    // Each rectangle becomes four numbers in the order left, top, width and height, one after the
    // other in a single list, so the receiver reads them in groups of four. Arguments left out
    // below are sent as false and as an empty list.
    blockOn(service.setClickThrough(true, false, {QRectF(1, 2, 3, 4), QRectF(5.5, 6, 7, 8)}));
    blockOn(service.setClickThrough(true, true));
    blockOn(service.setClickThrough(false));
    const std::vector<MethodCall> expected = {
        {"setClickThrough",
         EncodableMap{{"enabled", true},
                      {"captureAll", false},
                      {"rects", EncodableList{1.0, 2.0, 3.0, 4.0, 5.5, 6.0, 7.0, 8.0}}}},
        {"setClickThrough",
         EncodableMap{{"enabled", true}, {"captureAll", true}, {"rects", EncodableList{}}}},
        {"setClickThrough",
         EncodableMap{{"enabled", false}, {"captureAll", false}, {"rects", EncodableList{}}}},
    };
    EXPECT_EQ(recorder.calls, expected);
    for (const EncodableValue& number : *recorder.calls[0].arguments.find("rects")->asList()) {
        EXPECT_TRUE(number.is<double>());
    }
}

TEST_F(RecorderServiceTest, ListsAudioDevices) {
    // The second entry has no isDefault and counts as not default. The empty map is kept as a
    // device with empty fields instead of being dropped.
    recorder.reply = EncodableList{
        EncodableMap{{"id", "out"}, {"name", "Speakers"}, {"isOutput", true}, {"isDefault", true}},
        EncodableMap{{"id", "mic"}, {"name", "Headset"}, {"isOutput", false}},
        EncodableMap{},
    };
    const std::vector<AudioDevice> expected = {
        {"out", "Speakers", true, true}, {"mic", "Headset", false, false}, {"", "", false, false}};
    EXPECT_EQ(blockOn(service.listAudioDevices()), expected);
    EXPECT_EQ(recorder.calls, (std::vector<MethodCall>{{"listAudioDevices", {}}}));

    // Three ways to be wrong: the reply is not a list, an entry is not a map, and a field has the
    // wrong type.
    for (const EncodableValue& reply :
         {EncodableValue("devices"), EncodableValue(EncodableList{"out"}),
          EncodableValue(EncodableList{EncodableMap{{"isOutput", "yes"}}})}) {
        recorder.reply = reply;
        EXPECT_THROW(blockOn(service.listAudioDevices()), RecorderReplyError) << reply;
    }
}

TEST_F(RecorderServiceTest, WithoutARecorderThereAreNoDevicesAndNoCall) {
    // It shares the messenger with the fake recorder, so a call sent in spite of the false flag
    // would appear in the recorded calls.
    const RecorderService unavailable(messenger, directories, false, march7);
    EXPECT_FALSE(unavailable.isAvailable());
    EXPECT_TRUE(service.isAvailable());
    EXPECT_TRUE(blockOn(unavailable.listAudioDevices()).empty());
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(RecorderServiceTest, FolderFollowsTheSettingsElseTheVideosFolder) {
    struct Case {
        std::optional<std::string> folder;
        std::string videos;
        std::string expected;
    };
    // A folder from the settings is used as it stands, even if it is relative or does not exist,
    // and gets no subfolder. An empty one counts as not chosen. Otherwise Pictavo is added to the
    // videos folder without doubling a slash at its end, and if there is no videos folder,
    // Videos/Pictavo under the temporary folder is used.
    const std::vector<Case> cases = {
        {"/nowhere/at all", "/home/ada/Videos", "/nowhere/at all"},
        {"relative/rec", "/home/ada/Videos", "relative/rec"},
        {std::nullopt, "/home/ada/Videos", "/home/ada/Videos/Pictavo"},
        {std::nullopt, "/home/ada/Videos/", "/home/ada/Videos/Pictavo"},
        {"", "/home/ada/Videos", "/home/ada/Videos/Pictavo"},
        {std::nullopt, "", "/tmp/Videos/Pictavo"},
    };
    for (const Case& c : cases) {
        directories.videos = c.videos;
        const RecordingSettings settings(RecordingSettings::Fields{.folder = c.folder});
        EXPECT_EQ(service.folderFor(settings), c.expected);
    }
}

TEST_F(RecorderServiceTest, StampHasTwoDigitsBelowTheYear) {
    EXPECT_EQ(RecorderService::stamp(march7()), "2026-03-07 09-05-02");
    EXPECT_EQ(RecorderService::stamp(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59))),
              "2031-12-31 23-59-59");
    // The year is written without padding, so 987 keeps its three digits while the other parts are
    // filled up to two.
    EXPECT_EQ(RecorderService::stamp(QDateTime(QDate(987, 1, 1), QTime(0, 0, 0))),
              "987-01-01 00-00-00");
}

TEST_F(RecorderServiceTest, NewPathsAreMadeInACreatedFolderAndNeverRepeat) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Neither of the two levels exists yet, so the parent folder has to be created as well.
    const std::string folder = temporary.path().toStdString() + "/deep/recordings";
    const RecordingSettings settings(RecordingSettings::Fields{.folder = folder});

    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(blockOn(service.newRecordingPath(settings)));
        // The clock stands still, so each call starts from the same name, and the file written
        // here makes that name taken for the next one. The unnamed stream is closed at the end of
        // the statement. The first name has no number and counting starts at (2).
        std::ofstream(paths.back()) << "video";
    }
    const std::vector<std::string> expected = {
        folder + "/Pictavo 2026-03-07 09-05-02.mp4",
        folder + "/Pictavo 2026-03-07 09-05-02 (2).mp4",
        folder + "/Pictavo 2026-03-07 09-05-02 (3).mp4",
    };
    EXPECT_EQ(paths, expected);
    // A space (0x20) sorts before a dot (0x2E), which puts the numbered names ahead of the plain
    // one.
    EXPECT_EQ(test_files::listFolder(folder),
              (std::vector<std::string>{"Pictavo 2026-03-07 09-05-02 (2).mp4",
                                        "Pictavo 2026-03-07 09-05-02 (3).mp4",
                                        "Pictavo 2026-03-07 09-05-02.mp4"}));
}

TEST_F(RecorderServiceTest, ANewPathFailsWhenTheFolderCannotBeMade) {
    QTemporaryDir temporary;
    // A regular file in the place of a parent folder makes the creation fail whatever rights the
    // user running the test has.
    const std::string file = temporary.path().toStdString() + "/plain-file";
    std::ofstream(file) << "x";
    const RecordingSettings settings(RecordingSettings::Fields{.folder = file + "/rec"});
    EXPECT_THROW(blockOn(service.newRecordingPath(settings)), std::filesystem::filesystem_error);
}

TEST(RecorderServiceFacilitiesTest, IsAvailableWhenTheLoaderSaysSo) {
    testing::FakePlatform platform("/home/ada");
    Facilities facilities = platform.facilities();
    EXPECT_FALSE(RecorderService(facilities).isAvailable());
    // The flag is set before the second service is built from the facilities; the first one, built
    // with the flag off, reported no recorder.
    facilities.recorderAvailable = true;
    const RecorderService service(facilities, march7);
    EXPECT_TRUE(service.isAvailable());
    EXPECT_EQ(service.folderFor(RecordingSettings()), "/home/ada/Videos/Pictavo");

    // The fake is connected after the service was built, which shows that a recorder need not be
    // listening until the first call is made.
    FakeRecorder recorder(platform.messenger);
    blockOn(service.pause());
    EXPECT_EQ(recorder.calls, (std::vector<MethodCall>{{"pause", {}}}));
}

}  // namespace
}  // namespace pictavo
