#include "app/services/tray_service.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

#include "app/theme/fonts.h"
#include "core/async/block_on.h"
#include "core/channel/local_messenger.h"
#include "support/fake_facilities.h"

namespace pictavo {
namespace {

using State = TrayRecordingState;

const TrayMenuItem kCapture{"capture", "Take screenshot"};
const TrayMenuItem kRecordArea{"record_area", "Record area\u2026"};
const TrayMenuItem kRecordScreen{"record_screen", "Record screen"};
const TrayMenuItem kStop{"stop_recording", "Stop recording"};
const TrayMenuItem kPause{"toggle_pause", "Pause recording"};
const TrayMenuItem kResume{"toggle_pause", "Resume recording"};
const std::vector<TrayMenuItem> kRest{{"sign_in", "Sign In\u2026"},
                                      {"options", "Preferences\u2026"},
                                      {"help", "Help"},
                                      {"about", "About Pictavo\u2026"},
                                      {"exit", "Quit Pictavo"}};

std::vector<TrayMenuItem> menu(std::vector<TrayMenuItem> head) {
    head.insert(head.end(), kRest.begin(), kRest.end());
    return head;
}

std::string keysOf(const std::vector<TrayMenuItem>& items) {
    std::string keys;
    for (const TrayMenuItem& item : items) {
        keys += (keys.empty() ? "" : ",") + item.key;
    }
    return keys;
}

class TrayServiceTest : public ::testing::Test {
protected:
    TrayService::Actions actions() {
        const auto note = [this](std::string name) {
            return [this, name] { ran.push_back(name); };
        };
        return {.about = note("about"),
                .capture = note("capture"),
                .exit = note("exit"),
                .help = note("help"),
                .options = note("options"),
                .signIn = note("signIn"),
                .recordArea = note("recordArea"),
                .recordScreen = note("recordScreen"),
                .stopRecording = note("stopRecording"),
                .togglePause = note("togglePause")};
    }

    void start(bool withRecording) {
        blockOn(service.init(actions(), withRecording));
        log.clear();
    }

    testing::CallLog log;
    testing::FakeTray tray{log};
    LocalMessenger messenger;
    MethodChannel hostChannel{messenger, "pictavo/host"};
    TrayService service{tray, hostChannel};
    std::vector<std::string> ran;
};

struct MenuCase {
    bool withRecording;
    State state;
    std::vector<TrayMenuItem> expected;
};

TEST_F(TrayServiceTest, MenuForEachState) {
    const std::vector<MenuCase> cases{
        {false, State::idle, menu({kCapture})},
        {true, State::idle, menu({kCapture, kRecordArea, kRecordScreen})},
        {true, State::recording, menu({kCapture, kStop, kPause})},
        {true, State::paused, menu({kCapture, kStop, kResume})},
        // A recording started some other way can still be stopped from the tray.
        {false, State::recording, menu({kCapture, kStop, kPause})},
        {false, State::paused, menu({kCapture, kStop, kResume})},
    };
    for (const MenuCase& c : cases) {
        const std::string name =
            std::to_string(c.withRecording) + "/" + std::to_string(static_cast<int>(c.state));
        EXPECT_EQ(TrayService::menuItems(c.withRecording, c.state), c.expected) << name;
        start(c.withRecording);
        blockOn(service.setRecordingState(c.state));
        EXPECT_EQ(tray.menu, c.expected) << name;
        EXPECT_EQ(service.recordingState(), c.state) << name;
    }
    // The defaults keep the plain menu.
    EXPECT_EQ(TrayService::menuItems(), menu({kCapture}));
    EXPECT_EQ(TrayService::menuItems(true), menu({kCapture, kRecordArea, kRecordScreen}));
}

struct StepCase {
    State state;
    std::string icon;
    std::vector<TrayMenuItem> menu;
};

TEST_F(TrayServiceTest, IconAndMenuFollowEachChangeOfState) {
    start(true);
    const std::vector<StepCase> steps{
        {State::recording, ":/assets/images/tray_icon_recording.png",
         menu({kCapture, kStop, kPause})},
        {State::paused, ":/assets/images/tray_icon_paused.png", menu({kCapture, kStop, kResume})},
        {State::recording, ":/assets/images/tray_icon_recording.png",
         menu({kCapture, kStop, kPause})},
        // The badged icons are in colour; only the plain one is a template to tint.
        {State::idle, ":/assets/images/tray_icon_template.png template",
         menu({kCapture, kRecordArea, kRecordScreen})},
        {State::paused, ":/assets/images/tray_icon_paused.png", menu({kCapture, kStop, kResume})},
    };
    for (const StepCase& step : steps) {
        log.clear();
        blockOn(service.setRecordingState(step.state));
        EXPECT_EQ(log, (testing::CallLog{"tray.setIcon " + step.icon,
                                         "tray.setContextMenu " + keysOf(step.menu)}))
            << step.icon;
        EXPECT_EQ(tray.menu, step.menu) << step.icon;
    }
}

TEST_F(TrayServiceTest, IdleBringsBackTheMenuInitBuilt) {
    for (const bool withRecording : {false, true}) {
        start(withRecording);
        const std::vector<TrayMenuItem> built = tray.menu;
        blockOn(service.setRecordingState(State::recording));
        blockOn(service.setRecordingState(State::paused));
        ASSERT_NE(tray.menu, built) << withRecording;
        blockOn(service.setRecordingState(State::idle));
        EXPECT_EQ(tray.menu, built) << withRecording;
        EXPECT_EQ(log.front(), "tray.setIcon :/assets/images/tray_icon_recording.png");
        EXPECT_EQ(log[log.size() - 2],
                  "tray.setIcon :/assets/images/tray_icon_template.png template");
    }
}

TEST_F(TrayServiceTest, TheStateShownAlreadyChangesNothing) {
    start(true);
    blockOn(service.setRecordingState(State::idle));
    EXPECT_TRUE(log.empty());
    blockOn(service.setRecordingState(State::recording));
    log.clear();
    // Called again on every tick of the elapsed time: an open menu must stay as it is.
    blockOn(service.setRecordingState(State::recording));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tray.menu, menu({kCapture, kStop, kPause}));
}

TEST_F(TrayServiceTest, InitStartsIdleAgain) {
    start(true);
    blockOn(service.setRecordingState(State::paused));
    start(false);
    EXPECT_EQ(service.recordingState(), State::idle);
    EXPECT_EQ(tray.menu, menu({kCapture}));
    blockOn(service.setRecordingState(State::recording));
    EXPECT_EQ(tray.menu, menu({kCapture, kStop, kPause}));
}

struct KeyCase {
    const char* key;
    const char* action;
};

TEST_F(TrayServiceTest, EachItemKeyRunsItsAction) {
    start(true);
    const std::vector<KeyCase> cases{
        {"capture", "capture"},
        {"record_area", "recordArea"},
        {"record_screen", "recordScreen"},
        {"stop_recording", "stopRecording"},
        {"toggle_pause", "togglePause"},
        {"sign_in", "signIn"},
        {"options", "options"},
        {"help", "help"},
        {"about", "about"},
        {"exit", "exit"},
    };
    for (const KeyCase& c : cases) {
        ran.clear();
        service.handleMenuClick(c.key);
        EXPECT_EQ(ran, std::vector<std::string>{c.action}) << c.key;
    }
    ran.clear();
    service.handleMenuClick("record");
    EXPECT_TRUE(ran.empty());
}

TEST_F(TrayServiceTest, EveryItemOfTheRecordingMenusHasAnAction) {
    start(true);
    for (const State state : {State::recording, State::paused}) {
        blockOn(service.setRecordingState(state));
        for (const TrayMenuItem& item : tray.menu) {
            ran.clear();
            service.handleMenuClick(item.key);
            EXPECT_EQ(ran.size(), 1U) << item.key;
        }
    }
}

TEST_F(TrayServiceTest, AbsentStopAndPauseActionsDoNothing) {
    TrayService::Actions partial = actions();
    partial.stopRecording = nullptr;
    partial.togglePause = nullptr;
    blockOn(service.init(std::move(partial), true));
    blockOn(service.setRecordingState(State::recording));
    service.handleMenuClick("stop_recording");
    service.handleMenuClick("toggle_pause");
    EXPECT_TRUE(ran.empty());
}

// --- The badged icons ---------------------------------------------------------------------------

struct BadgeCase {
    State state;
    QRgb badge;
};

int countNear(const QImage& image, const QRect& area, QColor colour, int tolerance) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255 && std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

TEST(TrayIcons, RecordingAndPausedIconsCarryTheirBadgeInTheBottomRightCorner) {
    loadAppFonts();
    for (const BadgeCase& c :
         {BadgeCase{State::recording, 0xFFE5484D}, BadgeCase{State::paused, 0xFFF5A524}}) {
        const QImage icon = QImage(QString::fromLatin1(TrayService::iconResource(c.state)))
                                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(44, 44)) << TrayService::iconResource(c.state);
        const QRect bottomRight(26, 26, 18, 18);
        // Clear of the badge's antialiased rim.
        const QRect elsewhere(0, 0, 44, 24);
        const QColor badge = QColor::fromRgba(c.badge);
        // Most of a disc some 18 px across, and none of its colour anywhere else.
        EXPECT_GT(countNear(icon, bottomRight, badge, 2), 120) << static_cast<int>(c.state);
        EXPECT_EQ(countNear(icon, elsewhere, badge, 40), 0) << static_cast<int>(c.state);
        EXPECT_EQ(countNear(icon, QRect(0, 24, 24, 20), badge, 40), 0);
        // The rest is the tray glyph as the template is shown: light with a dark outline.
        EXPECT_GT(countNear(icon, elsewhere, QColor(0xF5, 0xF5, 0xF5), 2), 60);
        const QColor corner = icon.pixelColor(7, 5);  // on the top-left bracket
        EXPECT_EQ(corner.alpha(), 255);
        EXPECT_GE(corner.lightness(), 230);
        EXPECT_EQ(icon.pixelColor(22, 2).alpha(), 0);  // between the brackets: the panel
    }
}

TEST(TrayIcons, PausedBadgeShowsAPauseMark) {
    loadAppFonts();
    const QImage icon = QImage(QString::fromLatin1(TrayService::kPausedIconResource))
                            .convertToFormat(QImage::Format_ARGB32);
    const QImage recording = QImage(QString::fromLatin1(TrayService::kRecordingIconResource))
                                 .convertToFormat(QImage::Format_ARGB32);
    // Two dark bars across the middle of the badge, where the recording badge is all red.
    int dark = 0;
    for (int x = 26; x < 42; ++x) {
        const QColor c = icon.pixelColor(x, 34);
        dark += c.alpha() == 255 && c.lightness() < 60 ? 1 : 0;
        EXPECT_GT(recording.pixelColor(x, 34).lightness(), 60) << x;
    }
    EXPECT_GE(dark, 2);
}

}  // namespace
}  // namespace pictavo
