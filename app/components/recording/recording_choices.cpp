/*
 * Supplies the value-and-label lists behind the recording drop-downs. Each accessor builds its
 * list on the first call and then returns a reference to that same static object, so handlers may
 * keep the reference. Order matters: a drop-down knows its entries by position, and the picked
 * position leads back to the stored value. Position 0 is also where choiceIndex sends a stored
 * value the list lacks, unless its caller names another fallback.
 */
#include "app/components/recording/recording_choices.h"

#include "app/models/recording_settings.h"

namespace pictavo::recording_choices {
namespace {

// Keeps the order of the values; 24 with the suffix " fps" becomes {24, "24 fps"}.
std::vector<Choice<std::int64_t>> numbered(const std::vector<std::int64_t>& values,
                                           const QString& suffix) {
    std::vector<Choice<std::int64_t>> choices;
    for (const std::int64_t value : values) {
        choices.push_back({value, QString::number(value) + suffix});
    }
    return choices;
}

}  // namespace

const std::vector<Choice<std::int64_t>>& resolutions() {
    static const std::vector<Choice<std::int64_t>> choices = [] {
        // The model's label for 0 is too short here, where there is room to say what it means.
        std::vector<Choice<std::int64_t>> list{{0, QStringLiteral("Original (area size)")}};
        for (const std::int64_t height : {1080, 1440, 2160, 4320}) {
            list.push_back(
                {height, QString::fromStdString(RecordingSettings::outputHeightLabel(height))});
        }
        return list;
    }();
    return choices;
}

const std::vector<Choice<std::int64_t>>& frameRates() {
    static const std::vector<Choice<std::int64_t>> choices =
        numbered({24, 30, 60, 120}, QStringLiteral(" fps"));
    return choices;
}

// The strings are the stored codec values. If one is renamed here, a setting saved with the old
// string finds no match and shows as position 0, "auto".
const std::vector<Choice<std::string>>& encoders() {
    static const std::vector<Choice<std::string>> choices{
        {"auto", QStringLiteral("Auto \u2014 H.264, or H.265 above 4K (recommended)")},
        {"h264", QStringLiteral("H.264 (plays everywhere, up to 4K)")},
        {"hevc", QStringLiteral("H.265 / HEVC (smaller files, up to 8K)")},
    };
    return choices;
}

// showVideo compares the stored value with the literal "quality" to choose between the quality and
// bitrate rows, so the string has to be the same in both places.
const std::vector<Choice<std::string>>& rateControls() {
    static const std::vector<Choice<std::string>> choices{
        {"vbr", QStringLiteral("VBR \u2014 variable bitrate")},
        {"cbr", QStringLiteral("CBR \u2014 constant bitrate")},
        {"quality", QStringLiteral("Quality \u2014 constant quality")},
    };
    return choices;
}

QString bitrateLabel(std::int64_t kbps) {
    // Three decimals are enough for any whole kbps: 2500 gives "2.500", cut to "2.5"; 8000 gives
    // "8.000", cut to "8.0"; 12345 stays "12.345".
    QString number = QString::number(static_cast<double>(kbps) / 1000.0, 'f', 3);
    // Stops at a zero right after the point, which keeps one decimal. The text starts with at
    // least five characters, so size() - 2 is a valid index.
    while (number.endsWith(QLatin1Char('0')) && number.at(number.size() - 2) != QLatin1Char('.')) {
        number.chop(1);
    }
    return number + QStringLiteral(" Mbps");
}

const std::vector<Choice<std::int64_t>>& bitrates() {
    static const std::vector<Choice<std::int64_t>> choices = [] {
        std::vector<Choice<std::int64_t>> list{
            {0, QStringLiteral("Auto (from resolution and fps)")}};
        for (const std::int64_t kbps : {2500, 5000, 8000, 12000, 20000, 35000, 50000, 80000}) {
            list.push_back({kbps, bitrateLabel(kbps)});
        }
        return list;
    }();
    return choices;
}

const std::vector<Choice<std::int64_t>>& keyframeIntervals() {
    static const std::vector<Choice<std::int64_t>> choices{
        {1, QStringLiteral("1 s")},
        {2, QStringLiteral("2 s (recommended)")},
        {5, QStringLiteral("5 s")},
    };
    return choices;
}

const std::vector<Choice<std::int64_t>>& countdowns() {
    static const std::vector<Choice<std::int64_t>> choices{
        {0, QStringLiteral("Off")},
        {3, QStringLiteral("3 seconds")},
        {5, QStringLiteral("5 seconds")},
    };
    return choices;
}

const std::vector<Choice<bool>>& recordHotKeyStarts() {
    static const std::vector<Choice<bool>> choices{
        {true, QStringLiteral("Full screen, right away")},
        {false, QStringLiteral("Area selection first")},
    };
    return choices;
}

// False comes first here and true first in recordHotKeyStarts, so a position must not be read as
// the bool itself.
const std::vector<Choice<bool>>& whileRecording() {
    static const std::vector<Choice<bool>> choices{
        {false, QStringLiteral("Nothing on screen, lowest load (like Drovane)")},
        {true, QStringLiteral("Show controls and drawing tools")},
    };
    return choices;
}

}  // namespace pictavo::recording_choices
