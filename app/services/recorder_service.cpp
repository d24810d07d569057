/*
 * Turns recorder calls into messages on one method channel and checks the replies that carry data.
 * Settings and regions are packed into maps with fixed keys; what comes back is read field by
 * field, where a missing or null field takes a default and a field of the wrong type throws
 * RecorderReplyError. It also chooses the folder and a free file name for a new recording, which
 * the caller then passes to start. The tasks use the service's own members, so it must outlive
 * them.
 */
#include "app/services/recorder_service.h"

#include <filesystem>
#include <utility>

namespace pictavo {
namespace {

constexpr const char* kFolderName = "Pictavo";

// Adds a slash only where the folder lacks one: "/v" and "/v/" both give "/v/x" for the name "x".
// An empty folder gives "/x", so callers rule that out first.
std::string joined(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

std::string typeName(const EncodableValue& value) {
    return std::string(encodableTypeName(value.type()));
}

// The value under the key; none when it is absent or null.
const EncodableValue* present(const EncodableMap& map, std::string_view key) {
    const EncodableValue* value = map.find(key);
    return value && !value->isNull() ? value : nullptr;
}

// Only builds the error; the caller throws it. The text names the method, the type received, the
// key and the type wanted, so a bad reply can be traced to one field.
RecorderReplyError wrongType(const std::string& method, std::string_view key,
                             const std::string& wanted, const EncodableValue& got) {
    return RecorderReplyError("the recorder's reply to \"" + method + "\" holds " + typeName(got) +
                              " as \"" + std::string(key) + "\", not " + wanted);
}

// Absent and null both read as 0, so the result cannot tell them from a real 0. A value of another
// type throws instead of falling back to 0.
std::int64_t integerOr(const EncodableMap& map, std::string_view key, const std::string& method) {
    const EncodableValue* value = present(map, key);
    if (!value) {
        return 0;
    }
    const std::optional<std::int64_t> number = value->asInteger();
    if (!number) {
        throw wrongType(method, key, "an integer", *value);
    }
    return *number;
}

std::string stringOr(const EncodableMap& map, std::string_view key, const std::string& method) {
    const EncodableValue* value = present(map, key);
    if (!value) {
        return {};
    }
    const std::string* text = value->asString();
    if (!text) {
        throw wrongType(method, key, "a string", *value);
    }
    return *text;
}

bool boolOr(const EncodableMap& map, std::string_view key, const std::string& method) {
    const EncodableValue* value = present(map, key);
    if (!value) {
        return false;
    }
    const std::optional<bool> flag = value->asBool();
    if (!flag) {
        throw wrongType(method, key, "a bool", *value);
    }
    return *flag;
}

}  // namespace

RecorderService::RecorderService(BinaryMessenger& messenger, const UserDirectories& directories,
                                 bool available, Clock localNow)
    : channel_(messenger, kChannel),
      directories_(directories),
      available_(available),
      localNow_(std::move(localNow)) {}

RecorderService::RecorderService(const Facilities& facilities, Clock localNow)
    : RecorderService(facilities.messenger, facilities.directories, facilities.recorderAvailable,
                      std::move(localNow)) {}

// The user's own folder is taken exactly as set, while the default gets a subfolder of its own:
// videos in "/home/a/Videos" give "/home/a/Videos/Pictavo". Nothing is created here.
std::string RecorderService::folderFor(const RecordingSettings& settings) const {
    // An empty folder is no folder: it would put recordings at the root of the file system.
    if (settings.folder() && !settings.folder()->empty()) {
        return *settings.folder();
    }
    const std::string videos = directories_.videosDirectory();
    if (videos.empty()) {
        // No home to find the videos folder in: the temporary folder stands in for the home.
        return joined(joined(directories_.temporaryDirectory(), "Videos"), kFolderName);
    }
    return joined(videos, kFolderName);
}

// Makes the folder but not the file: the name is merely free at the moment of the check. The
// settings are taken by value because a coroutine may run on after the caller's own object is
// gone.
Task<std::string> RecorderService::newRecordingPath(RecordingSettings settings) const {
    const std::string folder = folderFor(settings);
    // Does nothing when the folder already exists and throws std::filesystem::filesystem_error
    // when it cannot be made, so no path is returned for a folder that is missing.
    std::filesystem::create_directories(std::filesystem::path(folder));
    const std::string base = joined(folder, std::string("Pictavo ") + stamp(localNow_()));
    std::string path = base + ".mp4";
    // The stamp is exact only to the second, so a second recording within it finds its name taken.
    // Counting starts at 2 because the plain name counts as the first: base.mp4, then "base
    // (2).mp4", then "base (3).mp4".
    for (int copy = 2; std::filesystem::exists(std::filesystem::path(path)); ++copy) {
        path = base + " (" + std::to_string(copy) + ").mp4";
    }
    co_return path;
}

// Without a recorder the answer is an empty list and no message is sent.
Task<std::vector<AudioDevice>> RecorderService::listAudioDevices() const {
    if (!available_) {
        co_return std::vector<AudioDevice>{};
    }
    const EncodableValue reply = co_await channel_.invokeMethod("listAudioDevices");
    co_return readAudioDevices(reply);
}

Task<RecordingInfo> RecorderService::start(std::string path, QRectF region,
                                           RecordingSettings settings) const {
    EncodableMap arguments = startArguments(path, region, settings);
    const EncodableValue reply = co_await channel_.invokeMethod("start", std::move(arguments));
    // The reply is checked only after the recorder has answered, so an error thrown here does not
    // mean that the start message was never delivered.
    co_return readRecordingInfo(reply);
}

// Completes when the call has been answered; the reply's value is not looked at. The same holds
// for pause and resume.
Task<void> RecorderService::stop() const {
    co_await channel_.invokeMethod("stop");
}

Task<void> RecorderService::pause() const {
    co_await channel_.invokeMethod("pause");
}

Task<void> RecorderService::resume() const {
    co_await channel_.invokeMethod("resume");
}

Task<void> RecorderService::setOverlay(std::optional<std::vector<std::uint8_t>> rgba,
                                       std::int64_t width, std::int64_t height) const {
    // Without pixels the "rgba" key is still sent, holding a default-made value, so the message
    // has the same three keys either way.
    EncodableValue pixels = rgba ? EncodableValue(std::move(*rgba)) : EncodableValue();
    EncodableMap arguments;
    arguments.set("rgba", std::move(pixels));
    arguments.set("width", width);
    arguments.set("height", height);
    co_await channel_.invokeMethod("setOverlay", std::move(arguments));
}

Task<void> RecorderService::setClickThrough(bool enabled, bool captureAll,
                                            std::vector<QRectF> rects) const {
    // The rectangles are flattened into one list, four numbers each in the order left, top, width,
    // height. Two rectangles make eight numbers, and the second one starts at index 4; the order
    // must match what the receiver reads.
    EncodableList numbers;
    numbers.reserve(rects.size() * 4);
    for (const QRectF& rect : rects) {
        for (const double number : {rect.left(), rect.top(), rect.width(), rect.height()}) {
            numbers.emplace_back(number);
        }
    }
    EncodableMap arguments;
    arguments.set("enabled", enabled);
    arguments.set("captureAll", captureAll);
    arguments.set("rects", std::move(numbers));
    co_await channel_.invokeMethod("setClickThrough", std::move(arguments));
}

std::string RecorderService::stamp(const QDateTime& localTime) {
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    // Pads with a zero to two digits, so 7 becomes "07". With years of equal length, sorting the
    // names as text therefore sorts them by time.
    const auto two = [](int number) { return QStringLiteral("%1").arg(number, 2, 10, QChar('0')); };
    return QStringLiteral("%1-%2-%3 %4-%5-%6")
        .arg(QString::number(date.year()), two(date.month()), two(date.day()), two(time.hour()),
             two(time.minute()), two(time.second()))
        .toStdString();
}

EncodableMap RecorderService::startArguments(const std::string& path, const QRectF& region,
                                             const RecordingSettings& settings) {
    EncodableMap arguments;
    arguments.set("monitorAtCursor", false);
    arguments.set("left", region.left());
    arguments.set("top", region.top());
    // For a QRectF right() is left() plus the width, without the one-pixel offset of QRect: left
    // 10 and width 30 give 40 - 10 = 30.
    arguments.set("width", region.right() - region.left());
    arguments.set("height", region.bottom() - region.top());
    arguments.set("path", path);
    arguments.set("outputHeight", settings.outputHeight());
    arguments.set("fps", settings.fps());
    arguments.set("codec", settings.codec());
    arguments.set("rateControl", settings.rateControl());
    arguments.set("bitrateKbps", settings.bitrateKbps());
    arguments.set("quality", settings.quality());
    arguments.set("keyframeSeconds", settings.keyframeSeconds());
    arguments.set("cursor", settings.cursor());
    arguments.set("systemAudio", settings.systemAudio());
    arguments.set("systemAudioDevice", settings.systemAudioDevice().value_or(""));
    arguments.set("microphone", settings.microphone());
    arguments.set("microphoneDevice", settings.microphoneDevice().value_or(""));
    return arguments;
}

// A null reply counts as an answer without details and gives a default RecordingInfo; any other
// reply that is not a map throws.
RecordingInfo RecorderService::readRecordingInfo(const EncodableValue& reply) {
    if (reply.isNull()) {
        return {};
    }
    const EncodableMap* map = reply.asMap();
    if (!map) {
        throw RecorderReplyError("the recorder's reply to \"start\" is " + typeName(reply) +
                                 ", not a map");
    }
    // Braces evaluate their items from left to right, so with several wrong fields the error names
    // the first in this order.
    return RecordingInfo{integerOr(*map, "width", "start"), integerOr(*map, "height", "start"),
                         stringOr(*map, "codec", "start"), stringOr(*map, "warning", "start")};
}

// All or nothing: one item that is not a map, or one field of the wrong type, throws and drops the
// devices read so far. Missing fields are accepted, so a device may come back with an empty id or
// name.
std::vector<AudioDevice> RecorderService::readAudioDevices(const EncodableValue& reply) {
    if (reply.isNull()) {
        return {};
    }
    const EncodableList* list = reply.asList();
    if (!list) {
        throw RecorderReplyError("the recorder's reply to \"listAudioDevices\" is " +
                                 typeName(reply) + ", not a list");
    }
    std::vector<AudioDevice> devices;
    for (const EncodableValue& item : *list) {
        const EncodableMap* map = item.asMap();
        if (!map) {
            throw RecorderReplyError("the recorder listed " + typeName(item) +
                                     " as a sound device, not a map");
        }
        const std::string method = "listAudioDevices";
        devices.push_back(AudioDevice{stringOr(*map, "id", method), stringOr(*map, "name", method),
                                      boolOr(*map, "isOutput", method),
                                      boolOr(*map, "isDefault", method)});
    }
    return devices;
}

}  // namespace pictavo
