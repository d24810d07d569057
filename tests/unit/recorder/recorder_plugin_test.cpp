/*
 * Drives RecorderPlugin through its method channel, as a client would, with fakes in place of the
 * recording engine and the window. A call goes from the client over the in-process messenger to
 * the plugin, which checks the arguments, turns to the engine, the session or the window, and
 * answers with a value or an error. The fakes log what reaches them and fail on demand. Because
 * the plugin owns and destroys the sessions, their logs live in the engine, where tests can still
 * read them after a stop. Tests that look at a session's log must first have a start that
 * succeeded.
 */
#include "recorder/plugin/recorder_plugin.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <stdexcept>

#include "core/async/block_on.h"
#include "core/channel/local_messenger.h"

namespace pictavo::recorder {
namespace {

// What a recording was asked to do, kept after the session is gone.
struct SessionRecord {
    std::vector<std::string> calls;
    // Read afresh at each query, so a test can set it after the start to play a recording that
    // breaks while running.
    std::optional<std::string> failure;
    std::optional<std::string> stopError;
    std::vector<std::uint8_t> overlay;
    // The -1 tells an overlay that was never set from one that was cleared, which leaves 0 x 0.
    int overlayWidth = -1;
    int overlayHeight = -1;
    // Kept apart from calls, so tests can compare the exact list of calls without the blending
    // updates mixed in.
    std::vector<bool> blending;
    bool destroyed = false;
    // Stays the default id, which belongs to no thread, until stop() has run.
    std::thread::id stoppedOn;
};

// Holds no state of its own beyond the warning text. It writes through a reference, so the record
// has to outlive the session, the destructor included.
class FakeSession : public RecordingSession {
public:
    FakeSession(SessionRecord& record, std::string soundWarning)
        : record_(record), soundWarning_(std::move(soundWarning)) {}
    ~FakeSession() override { record_.destroyed = true; }

    // Fixed values that differ from the requested codec, so a reply with \"h264\" to a request for
    // \"hevc\" must come from the session and not from the arguments.
    RecordingInfo info() const override { return RecordingInfo{1280, 720, "h264", soundWarning_}; }
    void pause() override { record_.calls.push_back("pause"); }
    void resume() override { record_.calls.push_back("resume"); }
    void stop() override {
        // Thread and call are noted before the possible throw, so a stop that fails still shows up
        // in the record.
        record_.stoppedOn = std::this_thread::get_id();
        record_.calls.push_back("stop");
        if (record_.stopError) {
            throw RecordingError(*record_.stopError);
        }
    }
    void setOverlay(std::span<const std::uint8_t> rgba, int width, int height) override {
        record_.calls.push_back("setOverlay");
        // Copies the pixels, because the span only refers to memory of the caller and the record
        // is read after the call.
        record_.overlay.assign(rgba.begin(), rgba.end());
        record_.overlayWidth = width;
        record_.overlayHeight = height;
    }
    void setOverlayBlending(bool on) override { record_.blending.push_back(on); }
    std::optional<std::string> failure() const override { return record_.failure; }

private:
    SessionRecord& record_;
    std::string soundWarning_;
};

class FakeEngine : public RecordingEngine {
public:
    // A failing start leaves its options in started but adds no entry to sessions, so the two
    // lists can differ in length. The thread id is taken before the gate, while options are logged
    // after it.
    std::unique_ptr<RecordingSession> start(const RecordingOptions& options) override {
        startedOn = std::this_thread::get_id();
        // Waiting on a shared_future without a state is undefined, hence the check; by default
        // there is no gate and the start goes straight through.
        if (gate.valid()) {
            gate.wait();
        }
        started.push_back(options);
        if (startError) {
            throw RecordingError(*startError);
        }
        sessions.push_back(std::make_unique<SessionRecord>());
        // The record is stored first and the session gets a reference to it, so the plugin may
        // destroy the session while the record stays.
        return std::make_unique<FakeSession>(*sessions.back(), soundWarning);
    }
    std::vector<AudioDevice> listAudioDevices() override {
        if (devicesError) {
            throw RecordingError(*devicesError);
        }
        return devices;
    }

    // Needs at least one successful start, since back() on an empty vector is undefined.
    SessionRecord& last() { return *sessions.back(); }

    std::vector<RecordingOptions> started;
    // Held by pointer so that a record keeps its address when the vector grows; running sessions
    // refer to it.
    std::vector<std::unique_ptr<SessionRecord>> sessions;
    std::optional<std::string> startError;
    std::string soundWarning;  // what the sessions it starts say of their sound
    std::vector<AudioDevice> devices;
    std::optional<std::string> devicesError;
    std::thread::id startedOn;
    // When set, a start waits for it: a recorder that takes its time to open.
    std::shared_future<void> gate;
};

// Answers from place and shows, which tests change between calls, and logs the areas it was asked
// about and the input regions it was given.
class FakeRecordingWindow : public RecordingWindow {
public:
    WindowPlacement placement() const override { return place; }
    bool showsOver(const CaptureArea& area) const override {
        asked.push_back(area);
        return shows;
    }
    void setInputRegion(bool enabled, bool captureAll,
                        const std::vector<LogicalRect>& rects) override {
        inputRegions.push_back({enabled, captureAll, rects});
    }

    struct InputRegion {
        bool enabled;
        bool captureAll;
        std::vector<LogicalRect> rects;
        friend bool operator==(const InputRegion&, const InputRegion&) = default;
    };

    // Left and top of the window in device pixels, then the scale from logical to device pixels.
    WindowPlacement place{0, 0, 1};
    bool shows = true;
    // Mutable because showsOver() is const and still has to log its argument.
    mutable std::vector<CaptureArea> asked;
    std::vector<InputRegion> inputRegions;
};

// A complete, valid argument map for \"start\". Tests change or remove one key at a time, so that
// an error can be traced to that key. Most values are distinct, which exposes settings that get
// swapped.
EncodableMap startArguments() {
    return EncodableMap{
        {"monitorAtCursor", false}, {"left", 10.0},        {"top", 20.5},
        {"width", 300.0},           {"height", 200.0},     {"path", "/tmp/a.mp4"},
        {"outputHeight", 720},      {"fps", 60},           {"codec", "hevc"},
        {"rateControl", "quality"}, {"bitrateKbps", 8000}, {"quality", 80},
        {"keyframeSeconds", 4},     {"cursor", false},     {"systemAudio", true},
        {"systemAudioDevice", ""},  {"microphone", true},  {"microphoneDevice", "mic-1"},
    };
}

// Takes the map by value, so the caller's map is unchanged and calls can be nested to alter
// several keys.
EncodableMap with(EncodableMap map, const std::string& key, EncodableValue value) {
    map.set(key, std::move(value));
    return map;
}

EncodableMap without(EncodableMap map, const std::string& key) {
    map.erase(key);
    return map;
}

class RecorderPluginTest : public ::testing::Test {
protected:
    EncodableValue call(const std::string& method, EncodableValue arguments = {}) {
        // Blocks until the reply is there; an error reply comes out as an exception.
        return blockOn(client.invokeMethod(method, std::move(arguments)));
    }

    // The error reply of a call that must fail.
    PlatformError failure(const std::string& method, EncodableValue arguments = {}) {
        try {
            call(method, std::move(arguments));
        } catch (const PlatformError& e) {
            return e;
        }
        ADD_FAILURE() << method << " did not fail";
        // Lets the test go on after the reported failure; the code \"none\" then also misses the
        // caller's expectation.
        return PlatformError("none");
    }

    // The order matters: members are destroyed from the bottom up, so the plugin goes before the
    // window, the engine and the messenger it refers to. A session still running then finds its
    // record alive when its destructor writes to it.
    LocalMessenger messenger;
    FakeEngine engine;
    FakeRecordingWindow window;
    RecorderPlugin plugin{messenger, engine, window};
    MethodChannel client{messenger, "pictavo/recorder"};
};

TEST_F(RecorderPluginTest, StartPassesEverySettingAndRepliesTheVideo) {
    const EncodableValue reply = call("start", startArguments());

    // The comparison covers the whole map, so it also shows that no \"warning\" key is present
    // when the session has none.
    EXPECT_EQ(reply,
              EncodableValue(EncodableMap{{"width", 1280}, {"height", 720}, {"codec", "h264"}}));
    ASSERT_EQ(engine.started.size(), 1u);
    const RecordingOptions& options = engine.started[0];
    EXPECT_EQ(options.path, "/tmp/a.mp4");
    EXPECT_EQ(options.outputHeight, 720);
    EXPECT_EQ(options.fps, 60);
    EXPECT_EQ(options.codec, "hevc");
    EXPECT_EQ(options.rateControl, "quality");
    EXPECT_EQ(options.bitrateKbps, 8000);
    EXPECT_EQ(options.quality, 80);
    EXPECT_EQ(options.keyframeSeconds, 4);
    EXPECT_FALSE(options.cursor);
    EXPECT_TRUE(options.systemAudio);
    EXPECT_EQ(options.systemAudioDevice, "");
    EXPECT_TRUE(options.microphone);
    EXPECT_EQ(options.microphoneDevice, "mic-1");
    EXPECT_EQ(options.display, "");
}

TEST_F(RecorderPluginTest, AWarningOfTheRecordingIsRepliedOnlyWhenThereIsOne) {
    const EncodableMap video{{"width", 1280}, {"height", 720}, {"codec", "h264"}};
    const std::string noSound =
        "Recording without sound: no sound server (PulseAudio or PipeWire) is running.";
    for (const std::string& warning : {std::string(), noSound}) {
        engine.soundWarning = warning;
        const EncodableValue reply = call("start", startArguments());
        // Without this stop the second pass would be refused as busy.
        call("stop");

        const EncodableMap* map = reply.asMap();
        ASSERT_NE(map, nullptr) << reply;
        EXPECT_EQ(*map, warning.empty() ? video : with(video, "warning", warning));
    }
}

TEST_F(RecorderPluginTest, AreaBecomesDevicePixelsOfTheScreen) {
    struct Case {
        WindowPlacement place;
        double left, top, width, height;
        CaptureArea expected;
    };
    // The edges are rounded, not the size. In the last case the left edge 1 * 1.5 = 1.5 becomes 2,
    // giving -1280 + 2 = -1278, and the right edge (1 + 3) * 1.5 = 6 stays. The width is therefore
    // 6 - 2 = 4, where rounding 3 * 1.5 = 4.5 upwards by itself would give 5.
    const std::vector<Case> cases = {
        {{0, 0, 1}, 10, 20, 300, 200, {10, 20, 300, 200}},
        {{0, 0, 2}, 10, 20, 300, 200, {20, 40, 600, 400}},
        {{1920, 100, 2}, 10, 20, 300, 200, {1940, 140, 600, 400}},
        {{1920, 100, 2}, 10.25, 20.75, 300.5, 199.5, {1941, 142, 601, 399}},
        {{-1280, 0, 1.5}, 1, 1, 3, 3, {-1278, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        window.place = c.place;
        const EncodableMap area =
            with(with(with(with(startArguments(), "left", c.left), "top", c.top), "width", c.width),
                 "height", c.height);
        call("start", area);
        EXPECT_EQ(engine.started.back().area, c.expected) << c.left << "," << c.top;
        // The window must be asked about the same device-pixel area that the engine records, or
        // the two could disagree on what is visible.
        EXPECT_EQ(window.asked.back(), c.expected);
        call("stop");
    }
}

TEST_F(RecorderPluginTest, IntegerAreaNumbersAreTakenToo) {
    window.place = {5, 6, 2};
    call("start", with(with(startArguments(), "left", 3), "width", 100));
    // Integers and doubles mix in one map: left is 5 + 3 * 2 = 11 and the untouched top is 6 +
    // 20.5 * 2 = 47.
    EXPECT_EQ(engine.started.back().area, (CaptureArea{11, 47, 200, 400}));
}

TEST_F(RecorderPluginTest, MalformedArgumentsAreAnsweredWithClearErrors) {
    struct Case {
        std::string method;
        EncodableValue arguments;
        std::string message;
    };
    // Some cases guard the order of checks. 2^40 cut to 32 bits would be 0, an allowed
    // outputHeight, so the range is tested on the full value. A size of -1 x -1 gives 4 bytes,
    // just what the buffer holds, so the range has to be checked before the product. A missing
    // \"rgba\" is an error while a null one means removal. Integer settings refuse 60.0, although
    // the area takes integers as well as doubles.
    const std::vector<Case> cases = {
        {"start", EncodableValue(), "\"start\": the argument must be a map, got null"},
        {"start", EncodableValue("x"), "\"start\": the argument must be a map, got string"},
        {"start", without(startArguments(), "path"), "\"start\": \"path\" is missing"},
        {"start", without(startArguments(), "microphoneDevice"),
         "\"start\": \"microphoneDevice\" is missing"},
        {"start", with(startArguments(), "fps", "60"),
         "\"start\": \"fps\" must be an integer, got string"},
        {"start", with(startArguments(), "fps", 60.0),
         "\"start\": \"fps\" must be an integer, got float64"},
        {"start", with(startArguments(), "fps", 0),
         "\"start\": \"fps\" must be from 1 to 240, got 0"},
        {"start", with(startArguments(), "quality", 101),
         "\"start\": \"quality\" must be from 1 to 100, got 101"},
        {"start", with(startArguments(), "outputHeight", std::int64_t{1} << 40),
         "\"start\": \"outputHeight\" must be from 0 to 16384, got 1099511627776"},
        {"start", with(startArguments(), "left", "10"),
         "\"start\": \"left\" must be a number, got string"},
        {"start", with(startArguments(), "top", std::nan("")),
         "\"start\": \"top\" must be a finite number"},
        {"start", with(startArguments(), "width", 0.0),
         "\"start\": the area is empty: \"width\" and \"height\" must be above 0"},
        {"start", with(startArguments(), "height", -5.0),
         "\"start\": the area is empty: \"width\" and \"height\" must be above 0"},
        {"start", with(startArguments(), "left", 1e300),
         "\"start\": the area lies beyond any screen"},
        {"start", with(startArguments(), "systemAudioDevice", EncodableValue()),
         "\"start\": \"systemAudioDevice\" must be a string, got null"},
        {"start", with(startArguments(), "cursor", 1),
         "\"start\": \"cursor\" must be a bool, got int32"},
        {"start", with(startArguments(), "codec", "vp9"),
         "\"start\": \"codec\" must be one of \"auto\", \"h264\", \"hevc\", got \"vp9\""},
        {"start", with(startArguments(), "rateControl", "crf"),
         "\"start\": \"rateControl\" must be one of \"vbr\", \"cbr\", \"quality\", got \"crf\""},
        {"start", with(startArguments(), "path", ""), "\"start\": \"path\" must name a file"},
        {"start", with(startArguments(), "monitorAtCursor", true),
         "\"start\": recording the monitor under the pointer is not supported; give the area"},
        {"setOverlay", EncodableList{}, "\"setOverlay\": the argument must be a map, got list"},
        {"setOverlay", EncodableMap{{"rgba", EncodableValue()}, {"width", 0}},
         "\"setOverlay\": \"height\" is missing"},
        {"setOverlay", EncodableMap{{"width", 0}, {"height", 0}},
         "\"setOverlay\": \"rgba\" is missing"},
        {"setOverlay", EncodableMap{{"rgba", EncodableValue()}, {"width", 2}, {"height", 2}},
         "\"setOverlay\": without \"rgba\" the size must be 0 x 0, which removes the image"},
        {"setOverlay",
         EncodableMap{{"rgba", std::vector<std::uint8_t>(15)}, {"width", 2}, {"height", 2}},
         "\"setOverlay\": \"rgba\" must hold width x height x 4 = 16 bytes, got 15"},
        {"setOverlay", EncodableMap{{"rgba", "pixels"}, {"width", 1}, {"height", 1}},
         "\"setOverlay\": \"rgba\" must be bytes or null, got string"},
        {"setOverlay",
         EncodableMap{{"rgba", std::vector<std::uint8_t>(4)}, {"width", -1}, {"height", -1}},
         "\"setOverlay\": \"width\" must be from 0 to 32768, got -1"},
        {"setClickThrough", EncodableValue(true),
         "\"setClickThrough\": the argument must be a map, got bool"},
        {"setClickThrough", EncodableMap{{"enabled", true}, {"captureAll", false}},
         "\"setClickThrough\": \"rects\" is missing"},
        {"setClickThrough",
         EncodableMap{{"enabled", "yes"}, {"captureAll", false}, {"rects", EncodableList{}}},
         "\"setClickThrough\": \"enabled\" must be a bool, got string"},
        {"setClickThrough",
         EncodableMap{
             {"enabled", true}, {"captureAll", false}, {"rects", std::vector<double>{1, 2, 3}}},
         "\"setClickThrough\": \"rects\" must hold four numbers per rectangle, got 3"},
        {"setClickThrough",
         EncodableMap{{"enabled", true},
                      {"captureAll", false},
                      {"rects", EncodableList{1.0, "2", 3.0, 4.0}}},
         "\"setClickThrough\": \"rects\" must hold only numbers, found string"},
        {"setClickThrough",
         EncodableMap{{"enabled", true}, {"captureAll", false}, {"rects", "1,2,3,4"}},
         "\"setClickThrough\": \"rects\" must be a list of numbers, got string"},
        {"setClickThrough",
         EncodableMap{
             {"enabled", true}, {"captureAll", false}, {"rects", std::vector<double>{0, 0, -1, 4}}},
         "\"setClickThrough\": rectangle 1 of \"rects\" has a negative width or height"},
        {"setClickThrough",
         EncodableMap{{"enabled", true},
                      {"captureAll", false},
                      {"rects", std::vector<double>{0, 0, 1, 1, 0, 0, 1,
                                                    std::numeric_limits<double>::infinity()}}},
         "\"setClickThrough\": \"rects\" must hold only finite numbers"},
    };
    for (const Case& c : cases) {
        const PlatformError error = failure(c.method, c.arguments);
        EXPECT_EQ(error.code(), "bad-args") << c.message;
        EXPECT_EQ(error.message(), c.message);
    }
    // Checking comes before acting: none of the refused calls may have reached the engine or
    // reshaped the window.
    EXPECT_TRUE(engine.started.empty());
    EXPECT_TRUE(window.inputRegions.empty());
}

TEST_F(RecorderPluginTest, StartWhileRecordingIsRefused) {
    call("start", startArguments());
    const PlatformError error = failure("start", startArguments());
    EXPECT_EQ(error.code(), "busy");
    EXPECT_EQ(error.message(), "a recording is already running; stop it first");
    // The refusal happens in the plugin: the engine sees no second start, and the running session
    // is left alone.
    EXPECT_EQ(engine.started.size(), 1u);
    EXPECT_FALSE(engine.last().destroyed);
}

TEST_F(RecorderPluginTest, CallsThatNeedARecordingSayThereIsNone) {
    for (const std::string method : {"stop", "pause", "resume"}) {
        const PlatformError error = failure(method);
        EXPECT_EQ(error.code(), "not-recording");
        EXPECT_EQ(error.message(), "\"" + method + "\": no recording is running");
    }
    // A finished recording must count as none, so a second stop gets the same code as a stop
    // without any start.
    call("start", startArguments());
    call("stop");
    EXPECT_EQ(failure("stop").code(), "not-recording");
}

TEST_F(RecorderPluginTest, PauseResumeAndStopReachTheRecording) {
    call("start", startArguments());
    EXPECT_TRUE(call("pause").isNull());
    EXPECT_TRUE(call("resume").isNull());
    EXPECT_TRUE(call("stop").isNull());
    EXPECT_EQ(engine.last().calls, (std::vector<std::string>{"pause", "resume", "stop"}));
    // The session is gone once stop has replied, not merely stopped; the record is readable
    // because the engine owns it.
    EXPECT_TRUE(engine.last().destroyed);
}

TEST_F(RecorderPluginTest, RecorderErrorsCarryTheirMessage) {
    engine.startError = "The screen cannot be read.";
    PlatformError error = failure("start", startArguments());
    EXPECT_EQ(error.code(), "recorder");
    EXPECT_EQ(error.message(), "The screen cannot be read.");

    // The start that follows also shows that a failed one doesn't leave the plugin busy. It
    // creates the first session here, so last() may be used from then on.
    engine.startError.reset();
    call("start", startArguments());
    engine.last().stopError = "The file could not be finished.";
    error = failure("stop");
    EXPECT_EQ(error.code(), "recorder");
    EXPECT_EQ(error.message(), "The file could not be finished.");
    // A stop that throws still ends the recording and frees the session.
    EXPECT_TRUE(engine.last().destroyed);

    engine.devicesError = "No sound server.";
    error = failure("listAudioDevices");
    EXPECT_EQ(error.code(), "recorder");
    EXPECT_EQ(error.message(), "No sound server.");
}

TEST_F(RecorderPluginTest, AFailureOnItsOwnIsReportedUntilStop) {
    call("start", startArguments());
    const std::string diskFull = "The disk is full. The first 12 minutes were kept.";
    // Set behind the plugin's back, as when a recording breaks between two calls; the plugin
    // learns of it through failure().
    engine.last().failure = diskFull;

    for (const std::string method : {"pause", "resume"}) {
        const PlatformError error = failure(method);
        EXPECT_EQ(error.code(), "recorder");
        EXPECT_EQ(error.message(), diskFull);
    }
    const EncodableMap clear{{"rgba", EncodableValue()}, {"width", 0}, {"height", 0}};
    EXPECT_EQ(failure("setOverlay", clear).message(), diskFull);
    // Shaping the window doesn't depend on the recording, so it must keep working after the
    // failure.
    EXPECT_NO_THROW(
        call("setClickThrough",
             EncodableMap{{"enabled", false}, {"captureAll", false}, {"rects", EncodableList{}}}));

    // When both exist, the earlier failure wins over the error from stopping, because it tells the
    // user what went wrong first.
    engine.last().stopError = "could not close the file";
    const PlatformError stopped = failure("stop");
    EXPECT_EQ(stopped.code(), "recorder");
    EXPECT_EQ(stopped.message(), diskFull);
    // The failed pause, resume and setOverlay calls never reached the session, but stop did, even
    // though the recording had already broken.
    EXPECT_EQ(engine.last().calls, std::vector<std::string>{"stop"});
    EXPECT_EQ(failure("stop").code(), "not-recording");
}

TEST_F(RecorderPluginTest, AFailureNeverStoppedIsReportedByTheNextStart) {
    call("start", startArguments());
    engine.last().failure = "The display went away.";
    // This start reports the old failure and clears the broken session away, but opens nothing;
    // last() is thus still the first record. The next start works, and the engine has seen two
    // starts for the three calls.
    const PlatformError error = failure("start", startArguments());
    EXPECT_EQ(error.code(), "recorder");
    EXPECT_EQ(error.message(), "The display went away.");
    EXPECT_TRUE(engine.last().destroyed);

    call("start", startArguments());
    EXPECT_EQ(engine.started.size(), 2u);
}

TEST_F(RecorderPluginTest, OverlayReachesTheRecordingAndClearingRemovesIt) {
    call("start", startArguments());
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    call("setOverlay", EncodableMap{{"rgba", pixels}, {"width", 2}, {"height", 1}});
    EXPECT_EQ(engine.last().overlay, pixels);
    EXPECT_EQ(engine.last().overlayWidth, 2);
    EXPECT_EQ(engine.last().overlayHeight, 1);

    // A null image travels to the session as an empty span of 0 x 0, not as a call left out.
    call("setOverlay", EncodableMap{{"rgba", EncodableValue()}, {"width", 0}, {"height", 0}});
    EXPECT_TRUE(engine.last().overlay.empty());
    EXPECT_EQ(engine.last().overlayWidth, 0);
    EXPECT_EQ(engine.last().overlayHeight, 0);
}

TEST_F(RecorderPluginTest, OverlayBeforeStartIsKeptForTheRecording) {
    const std::vector<std::uint8_t> pixels(4 * 3 * 2, 9);
    call("setOverlay", EncodableMap{{"rgba", pixels}, {"width", 3}, {"height", 2}});
    call("start", startArguments());
    // The kept image is handed over exactly once when the recording starts.
    EXPECT_EQ(engine.last().calls, std::vector<std::string>{"setOverlay"});
    EXPECT_EQ(engine.last().overlay, pixels);
    call("stop");

    call("start", startArguments());
    // The kept image lasts for one recording: the second session gets no setOverlay call at all,
    // not even a clearing one.
    EXPECT_EQ(engine.last().calls, std::vector<std::string>{});
}

TEST_F(RecorderPluginTest, BlendsOnlyWhileTheWindowDoesNotShowTheMarks) {
    window.shows = true;
    call("start", startArguments());
    const EncodableMap clear{{"rgba", EncodableValue()}, {"width", 0}, {"height", 0}};
    const EncodableMap passThrough{
        {"enabled", true}, {"captureAll", false}, {"rects", EncodableList{}}};
    // Visibility is flipped before each call because the plugin asks the window again on start,
    // setOverlay and setClickThrough. Blending is the opposite of shows, so true, false, true,
    // false gives false, true, false, true, with one update per call.
    window.shows = false;
    call("setOverlay", clear);
    window.shows = true;
    call("setClickThrough", passThrough);
    window.shows = false;
    call("setClickThrough", passThrough);
    EXPECT_EQ(engine.last().blending, (std::vector<bool>{false, true, false, true}));
}

TEST_F(RecorderPluginTest, ClickThroughShapesTheWindowWithOrWithoutARecording) {
    // Rectangles arrive as one flat list, four numbers each, so eight numbers make two. Both a
    // typed list of doubles and a general list mixing integers and doubles are accepted.
    call("setClickThrough", EncodableMap{{"enabled", true},
                                         {"captureAll", false},
                                         {"rects", std::vector<double>{1, 2, 3, 4, 5.5, 6, 7, 8}}});
    call("setClickThrough",
         EncodableMap{
             {"enabled", true}, {"captureAll", true}, {"rects", EncodableList{0, 0.5, 10, 20}}});
    call("setClickThrough",
         EncodableMap{{"enabled", false}, {"captureAll", false}, {"rects", EncodableList{}}});
    using Region = FakeRecordingWindow::InputRegion;
    const std::vector<Region> expected = {
        {true, false, {{1, 2, 3, 4}, {5.5, 6, 7, 8}}},
        {true, true, {{0, 0.5, 10, 20}}},
        {false, false, {}},
    };
    EXPECT_EQ(window.inputRegions, expected);
}

TEST_F(RecorderPluginTest, ListsAudioDevicesAsMaps) {
    engine.devices = {{"alsa_output.pci.monitor", "Speakers", true, true},
                      {"alsa_input.usb", "USB Microphone", false, false}};
    const EncodableValue expected = EncodableList{
        EncodableMap{{"id", "alsa_output.pci.monitor"},
                     {"name", "Speakers"},
                     {"isOutput", true},
                     {"isDefault", true}},
        EncodableMap{{"id", "alsa_input.usb"},
                     {"name", "USB Microphone"},
                     {"isOutput", false},
                     {"isDefault", false}},
    };
    EXPECT_EQ(call("listAudioDevices"), expected);
    engine.devices.clear();
    // No devices gives an empty list, not null.
    EXPECT_EQ(call("listAudioDevices"), EncodableValue(EncodableList{}));
}

TEST_F(RecorderPluginTest, OtherMethodsAreNotImplemented) {
    EXPECT_THROW(call("record"), MissingPluginError);
}

TEST_F(RecorderPluginTest, ARecordingStillRunningStopsWithThePlugin) {
    // Takes the channel over from the fixture's plugin on the same messenger. Its destruction
    // removes the handler without restoring the earlier one, which is why the last call finds no
    // plugin instead of hearing that nothing is being recorded.
    auto local = std::make_unique<RecorderPlugin>(messenger, engine, window);
    call("start", startArguments());
    local.reset();
    EXPECT_TRUE(engine.last().destroyed);
    EXPECT_THROW(call("stop"), MissingPluginError);
}

TEST_F(RecorderPluginTest, StartAndStopRunOffTheEventLoopAndASecondStartMeanwhileIsBusy) {
    std::promise<void> open;
    // Has to be set before the start is invoked, since the engine looks at it on another thread.
    engine.gate = open.get_future().share();
    Task<EncodableValue> first = client.invokeMethod("start", startArguments());
    // The first start waits on a pool thread; the event loop answers the second at once.
    const PlatformError busy = failure("start", startArguments());
    EXPECT_EQ(busy.code(), "busy");
    // Still held at the gate, which proves that the busy reply didn't have to wait for the first
    // start.
    EXPECT_FALSE(first.isDone());
    // The gate must open before the wait below, which would otherwise never end.
    open.set_value();
    blockOn(std::move(first));
    EXPECT_NE(engine.startedOn, std::this_thread::get_id());
    call("stop");
    ASSERT_EQ(engine.sessions.size(), 1u);
    EXPECT_NE(engine.sessions[0]->stoppedOn, std::this_thread::get_id());
    // The default id would also differ from this thread, so this check makes sure that stop really
    // ran.
    EXPECT_NE(engine.sessions[0]->stoppedOn, std::thread::id());
}

}  // namespace
}  // namespace pictavo::recorder
