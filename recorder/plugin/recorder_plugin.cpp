/*
 * Turns channel calls into work on a recording engine, one recording at a time, and turns failures
 * into coded replies. handle() picks a method by name; arguments are checked by helpers that throw
 * before any recorder state changes. The slow calls are coroutines that hand engine work to a pool
 * thread, so other calls can arrive while they are suspended. session_ holds the recording,
 * starting_ covers the time before it exists, and pendingOverlay_ keeps an image sent too early. A
 * session that failed by itself stays in session_ until "stop" or the next valid "start" reports
 * it.
 */
#include "recorder/plugin/recorder_plugin.h"

#include <QScopeGuard>

#include "core/async/background_work.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "recorder/plugin/argument_reader.h"

namespace pictavo::recorder {
namespace {

constexpr const char* kRecorderError = "recorder";
// Far beyond any screen, near enough that device pixels stay ints at any pixel ratio.
constexpr double kLargestCoordinate = 100000;

PlatformError recorderError(const std::string& message) {
    return PlatformError(kRecorderError, message);
}

LogicalRect region(const ArgumentReader& args) {
    const LogicalRect rect{args.number("left"), args.number("top"), args.number("width"),
                           args.number("height")};
    if (rect.width <= 0 || rect.height <= 0) {
        throw args.error("the area is empty: \"width\" and \"height\" must be above 0");
    }
    // Bounds each number by itself, so the right edge can reach 200000 logical pixels, which at a
    // ratio of 2 is 400000 device pixels and still fits an int.
    for (const double value : {rect.left, rect.top, rect.width, rect.height}) {
        if (std::abs(value) > kLargestCoordinate) {
            throw args.error("the area lies beyond any screen");
        }
    }
    return rect;
}

RecordingOptions recordingOptions(const ArgumentReader& args) {
    RecordingOptions options;
    options.path = args.string("path");
    if (options.path.empty()) {
        throw args.error("\"path\" must name a file");
    }
    options.outputHeight = args.integerIn("outputHeight", 0, 16384);
    options.fps = args.integerIn("fps", 1, 240);
    options.codec = args.oneOf("codec", {"auto", "h264", "hevc"});
    options.rateControl = args.oneOf("rateControl", {"vbr", "cbr", "quality"});
    options.bitrateKbps = args.integerIn("bitrateKbps", 0, 1000000);
    options.quality = args.integerIn("quality", 1, 100);
    options.keyframeSeconds = args.integerIn("keyframeSeconds", 1, 3600);
    options.cursor = args.boolean("cursor");
    options.systemAudio = args.boolean("systemAudio");
    options.systemAudioDevice = args.string("systemAudioDevice");
    options.microphone = args.boolean("microphone");
    options.microphoneDevice = args.string("microphoneDevice");
    return options;
}

// Cuts the flat list into groups of four: eight numbers give two rectangles, seven are refused,
// none give an empty list. Unlike region(), a width or height of 0 passes.
std::vector<LogicalRect> rectangles(const ArgumentReader& args) {
    const std::vector<double> numbers = args.numbers("rects");
    if (numbers.size() % 4 != 0) {
        throw args.error("\"rects\" must hold four numbers per rectangle, got " +
                         std::to_string(numbers.size()));
    }
    std::vector<LogicalRect> rects;
    for (std::size_t i = 0; i < numbers.size(); i += 4) {
        const LogicalRect rect{numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3]};
        if (rect.width < 0 || rect.height < 0) {
            // Counts from 1 for the message: i = 4 is "rectangle 2".
            throw args.error("rectangle " + std::to_string(i / 4 + 1) +
                             " of \"rects\" has a negative width or height");
        }
        rects.push_back(rect);
    }
    return rects;
}

}  // namespace

RecorderPlugin::RecorderPlugin(BinaryMessenger& messenger, RecordingEngine& engine,
                               RecordingWindow& window)
    : channel_(messenger, kName), engine_(engine), window_(window) {
    channel_.setMethodCallHandler([this](MethodCall call) { return handle(std::move(call)); });
}

RecorderPlugin::~RecorderPlugin() {
    // The handler captures this, so it must be gone before the members it uses are destroyed.
    channel_.setMethodCallHandler({});
}

Task<EncodableValue> RecorderPlugin::handle(MethodCall call) {
    // Starting, finishing a file and asking the sound server take time, so they run on a pool
    // thread while the window goes on; every other call answers at once.
    try {
        if (call.method == "start") {
            // Awaited inside the try, so a RecordingError thrown on the pool thread also reaches
            // the catch below.
            EncodableValue reply = co_await start(std::move(call.arguments));
            co_return reply;
        }
        if (call.method == "stop") {
            EncodableValue reply = co_await stop();
            co_return reply;
        }
        if (call.method == "pause" || call.method == "resume") {
            co_return pauseOrResume(call.method);
        }
        if (call.method == "setOverlay") {
            co_return setOverlay(call.arguments);
        }
        if (call.method == "setClickThrough") {
            co_return setClickThrough(call.arguments);
        }
        if (call.method == "listAudioDevices") {
            EncodableValue reply = co_await listAudioDevices();
            co_return reply;
        }
    } catch (const RecordingError& e) {
        throw recorderError(e.what());
    }
    throw MissingPluginError::forMethod(call.method, kName);
}

// Takes the arguments by value, so the coroutine's frame owns them for as long as it is suspended.
Task<EncodableValue> RecorderPlugin::start(EncodableValue arguments) {
    const ArgumentReader args(arguments, "start");
    if (args.boolean("monitorAtCursor")) {
        throw args.error("recording the monitor under the pointer is not supported; give the area");
    }
    const LogicalRect rect = region(args);
    RecordingOptions options = recordingOptions(args);
    // Comes after the argument checks, so a malformed call does not use up the report. The dead
    // session is dropped here, and the next "start" can go ahead.
    reportFailure(/*forget=*/true);
    // session_ is still null while the engine opens a recording; without starting_ a second
    // "start" in that gap would open another one.
    if (session_ || starting_) {
        throw PlatformError("busy", "a recording is already running; stop it first");
    }
    options.area = deviceArea(rect, window_.placement());
    starting_ = true;
    // Resets the flag when the engine throws too; otherwise every later "start" would be answered
    // "busy".
    const auto done = qScopeGuard([this] { starting_ = false; });
    // Awaited as a named local: GCC 12 destroys lambda temporaries of a co_await expression twice.
    auto opening = inBackground([this, &options] { return engine_.start(options); });
    std::unique_ptr<RecordingSession> session = co_await opening;
    session_ = std::move(session);
    area_ = options.area;
    // The image may have come before "start" or while the engine was opening. The exchange empties
    // the slot, so the next recording does not begin with an old image.
    if (pendingOverlay_) {
        const Overlay overlay = std::exchange(pendingOverlay_, std::nullopt).value();
        session_->setOverlay(overlay.rgba, overlay.width, overlay.height);
    }
    // Needs session_ and area_ of the new recording, so it follows both assignments.
    updateBlending();
    const RecordingInfo info = session_->info();
    EncodableMap reply{{"width", info.width}, {"height", info.height}, {"codec", info.codec}};
    // Only when there is something to tell: an app that knows no warning reads the reply as ever.
    if (!info.soundWarning.empty()) {
        reply.set("warning", info.soundWarning);
    }
    co_return reply;
}

Task<EncodableValue> RecorderPlugin::stop() {
    running("stop");
    // Taken out first: calls that come while the file is being finished find no recording.
    const std::shared_ptr<RecordingSession> session = std::move(session_);
    // Read before stop() runs, to tell an earlier end from an error in finishing. A recording that
    // failed is still stopped, and its own failure wins over stopError.
    const std::optional<std::string> failure = session->failure();
    std::optional<std::string> stopError;
    try {
        auto finishing = inBackground([session] { session->stop(); });
        co_await finishing;
    } catch (const RecordingError& e) {
        stopError = e.what();
    }
    // What ended the recording first is what the user needs to hear about.
    if (failure || stopError) {
        throw recorderError(failure.value_or(stopError.value_or(std::string())));
    }
    co_return EncodableValue();
}

EncodableValue RecorderPlugin::pauseOrResume(const std::string& method) {
    RecordingSession& session = running(method);
    // Keeps the failed session, so a later "stop" can still finish it and report the same reason.
    reportFailure(/*forget=*/false);
    if (method == "pause") {
        session.pause();
    } else {
        session.resume();
    }
    return EncodableValue();
}

EncodableValue RecorderPlugin::setOverlay(const EncodableValue& arguments) {
    const ArgumentReader args(arguments, "setOverlay");
    const EncodableValue& rgba = args.value("rgba");
    const int width = args.integerIn("width", 0, 32768);
    const int height = args.integerIn("height", 0, 32768);
    Overlay overlay{{}, width, height};
    if (rgba.isNull()) {
        if (width != 0 || height != 0) {
            throw args.error("without \"rgba\" the size must be 0 x 0, which removes the image");
        }
    } else if (const auto* bytes = rgba.as<std::vector<std::uint8_t>>()) {
        // Widened before multiplying: 32768 x 32768 x 4 is 4294967296, too large for an int. A 2 x
        // 3 image needs 24 bytes.
        const std::size_t expected = static_cast<std::size_t>(width) * height * 4;
        // The zero checks are needed because an empty byte array would otherwise match an expected
        // size of 0.
        if (width == 0 || height == 0 || bytes->size() != expected) {
            throw args.error("\"rgba\" must hold width x height x 4 = " + std::to_string(expected) +
                             " bytes, got " + std::to_string(bytes->size()));
        }
        overlay.rgba = *bytes;
    } else {
        throw args.error("\"rgba\" must be bytes or null, got " +
                         std::string(encodableTypeName(rgba.type())));
    }
    // The latest image replaces the one kept before, and a null image replaces it with an empty
    // one.
    if (!session_) {
        pendingOverlay_ = std::move(overlay);
        return EncodableValue();
    }
    reportFailure(/*forget=*/false);
    try {
        session_->setOverlay(overlay.rgba, overlay.width, overlay.height);
    } catch (const std::invalid_argument& e) {
        throw args.error(e.what());
    }
    updateBlending();
    return EncodableValue();
}

EncodableValue RecorderPlugin::setClickThrough(const EncodableValue& arguments) {
    const ArgumentReader args(arguments, "setClickThrough");
    const bool enabled = args.boolean("enabled");
    const bool captureAll = args.boolean("captureAll");
    const std::vector<LogicalRect> rects = rectangles(args);
    // Set before updateBlending(), which asks the window again whether it shows over the area.
    window_.setInputRegion(enabled, captureAll, rects);
    updateBlending();
    return EncodableValue();
}

Task<EncodableValue> RecorderPlugin::listAudioDevices() {
    auto listing = inBackground([this] { return engine_.listAudioDevices(); });
    const std::vector<AudioDevice> found = co_await listing;
    EncodableList devices;
    for (const AudioDevice& device : found) {
        devices.emplace_back(EncodableMap{{"id", device.id},
                                          {"name", device.name},
                                          {"isOutput", device.isOutput},
                                          {"isDefault", device.isDefault}});
    }
    co_return devices;
}

// The reference is valid only while session_ keeps the recording, so it must not be held across a
// co_await.
RecordingSession& RecorderPlugin::running(const std::string& method) {
    if (!session_) {
        throw PlatformError("not-recording", "\"" + method + "\": no recording is running");
    }
    return *session_;
}

void RecorderPlugin::reportFailure(bool forget) {
    if (!session_) {
        return;
    }
    // A copy of the reason, so it outlives the reset below.
    const std::optional<std::string> failure = session_->failure();
    if (!failure) {
        return;
    }
    if (forget) {
        session_.reset();
    }
    throw recorderError(*failure);
}

void RecorderPlugin::updateBlending() {
    // Does nothing without a live recording, so callers need not check first.
    if (session_ && !session_->failure()) {
        session_->setOverlayBlending(!window_.showsOver(area_));
    }
}

}  // namespace pictavo::recorder
