/*
 * Checks the annotation toolbar in three layers: the pure placement arithmetic of the bar, its
 * panels and its tooltips, the reaction to clicks, and the painted pixels. The click tests run
 * through Owner, which plays the part of the surrounding screen: a click calls an action, the
 * action writes a line to calls and edits state, and apply() hands that state back to the toolbar.
 * The toolbar is thus judged by the calls it makes and by how it shows the state it is given.
 * Replaced panels are deleted later, so tests call settle() before they look at which panel is
 * open.
 */
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "app/components/color_picker/color_picker_popup.h"
#include "app/components/color_picker/custom_color_button.h"
#include "app/components/color_picker/saturation_value_square.h"
#include "app/components/toolbar/annotation_toolbar.h"
#include "app/components/toolbar/color_panel.h"
#include "app/components/toolbar/color_swatch.h"
#include "app/components/toolbar/draw_panel.h"
#include "app/components/toolbar/shape_glyph.h"
#include "app/components/toolbar/stamp_panel.h"
#include "app/components/toolbar/toolbar_buttons.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using Entry = AnnotationToolbar::Entry;
using State = AnnotationToolbar::State;
using look_test::colorDistance;
using look_test::grabImage;
using look_test::snapshot;

// At the origin and 900 high, which gives the round limits used below: with a margin of 8, nothing
// may end beyond 1432 across or 892 down.
const QRectF kScreen(0, 0, 1440, 900);
// The right-hand monitor of a desktop whose left one (0, 56, 1280 x 1024) sits lower.
const QRectF kRightMonitor(1280, 0, 1920, 1080);
// Starts at y = 56, so code that takes 0 for the top of a screen fails the cases that use it.
const QRectF kLeftMonitor(0, 56, 1280, 1024);

// --- Placement -----------------------------------------------------------------------------------

TEST(AnnotationToolbarPlacement, BarHeightAndRows) {
    // 13 rows of 38, two separators of 13 and 6 at either end: 494 + 26 + 12 = 532. Live mode
    // drops the last four rows and one separator: 9 x 38 + 13 + 12 = 367.
    EXPECT_EQ(AnnotationToolbar::barHeight(false), 532);
    EXPECT_EQ(AnnotationToolbar::barHeight(true), 367);
    EXPECT_EQ(AnnotationToolbar::rowTop(Entry::move, false), 6);
    EXPECT_EQ(AnnotationToolbar::rowTop(Entry::draw, false), 82);
    EXPECT_EQ(AnnotationToolbar::rowTop(Entry::stamp, false), 120);
    EXPECT_EQ(AnnotationToolbar::rowTop(Entry::color, false), 196);
    // Undo is the seventh row and the first behind a separator: 6 + 6 x 38 + 13 = 247.
    EXPECT_EQ(AnnotationToolbar::rowTop(Entry::undo, false), 247);
    // An entry the mode lacks gets the position just below the last row, which is the bar's height
    // without its bottom padding.
    EXPECT_EQ(AnnotationToolbar::rowTop(Entry::copy, true), 367 - 6);  // not in live mode
    EXPECT_EQ(AnnotationToolbar::rowTop(Entry::copy, false), 6 + 9 * 38 + 2 * 13);
    // The arguments are the open panel and the requested one: asking for the open panel closes it,
    // and another one replaces it.
    EXPECT_EQ(AnnotationToolbar::togglePanel(ToolbarPanel::draw, ToolbarPanel::draw),
              ToolbarPanel::none);
    EXPECT_EQ(AnnotationToolbar::togglePanel(ToolbarPanel::color, ToolbarPanel::draw),
              ToolbarPanel::draw);
    EXPECT_EQ(AnnotationToolbar::togglePanel(ToolbarPanel::none, ToolbarPanel::stamp),
              ToolbarPanel::stamp);
}

TEST(AnnotationToolbarPlacement, BarGoesRightThenLeftThenInside) {
    struct Case {
        const char* name;
        QRectF selection;
        QRectF screen;
        bool live;
        QPointF topLeft;
        // Which side the panels try first. It is false only for a bar left of the selection, so
        // that panels open away from the selected area.
        bool preferRight;
    };
    // The bar needs 66 beside the selection: a gap of 10, its width of 48 and 8 to the screen
    // edge. A selection ending at 1374 puts it at 1384, ending exactly at 1432. At 1375 that
    // fails, and the left side gives 200 - 10 - 48 = 142. With 65 on the left and 35 on the right
    // it goes inside, at 1405 - 48 - 8 = 1349. Vertically it follows the selection's top but ends
    // by 892: 892 - 532 = 360, or 892 - 367 = 525 live. If the screen is too short for both
    // margins, the top one wins.
    const Case cases[] = {
        {"room on the right", {100, 100, 400, 300}, kScreen, false, {510, 100}, true},
        {"exactly 66 on the right", {200, 100, 1174, 300}, kScreen, false, {1384, 100}, true},
        {"65 on the right, room left", {200, 100, 1175, 300}, kScreen, false, {142, 100}, false},
        {"exactly 66 on the left", {66, 100, 1340, 300}, kScreen, false, {8, 100}, false},
        {"65 on the left", {65, 100, 1340, 300}, kScreen, false, {1349, 100}, true},
        {"full screen", {0, 0, 1440, 900}, kScreen, false, {1384, 8}, true},
        {"low selection is lifted", {100, 800, 200, 50}, kScreen, false, {310, 360}, true},
        {"live bar is shorter", {100, 800, 200, 50}, kScreen, true, {310, 525}, true},
        {"screen shorter than the bar",
         {100, 300, 200, 50},
         {0, 0, 800, 500},
         false,
         {310, 8},
         true},
        {"room on the right of a second monitor",
         {1400, 100, 300, 200},
         kRightMonitor,
         false,
         {1710, 100},
         true},
        {"the next monitor is no room",
         {900, 300, 340, 200},
         kLeftMonitor,
         false,
         {842, 300},
         false},
        {"a lower monitor's top is the limit",
         {100, 20, 200, 100},
         kLeftMonitor,
         false,
         {310, 64},
         true},
        {"a selection across monitors goes inside this one's edge",
         {0, 300, 1500, 200},
         kLeftMonitor,
         false,
         {1224, 300},
         true},
    };
    for (const Case& c : cases) {
        const auto bar = AnnotationToolbar::placeBar(c.selection, c.screen, c.live);
        EXPECT_EQ(bar.rect.topLeft(), c.topLeft) << c.name;
        EXPECT_EQ(bar.rect.size(), QSizeF(48, AnnotationToolbar::barHeight(c.live))) << c.name;
        EXPECT_EQ(bar.panelsPreferRight, c.preferRight) << c.name;
    }
}

TEST(AnnotationToolbarPlacement, CaptureBarNeverStartsBelow360OnA900PxScreen) {
    // Covers selections from the top edge to the bottom edge in steps of 25. The limit of 360 is
    // 900 - 8 - 532, the lowest start at which the whole bar still fits.
    for (double top = 0; top <= 900; top += 25) {
        const auto bar = AnnotationToolbar::placeBar({300, top, 400, 10}, kScreen, false);
        EXPECT_LE(bar.rect.top(), 360) << top;
        // QRectF::bottom() is top plus height, without the one pixel less that QRect::bottom()
        // returns, so 892 is exact.
        EXPECT_LE(bar.rect.bottom(), 892) << top;
    }
}

TEST(AnnotationToolbarPlacement, PanelsBesideTheBarLevelWithTheirButton) {
    struct Case {
        const char* name;
        QRectF selection;
        QRectF screen;
        bool live;
        ToolbarPanel panel;
        QPointF topLeft;
    };
    // A panel sits 8 from the bar and 6 above its button's row: for draw, x = 510 + 48 + 8 = 566
    // and y = 100 + 82 - 6 = 176. At the right screen edge it turns left: the colour panel is 198
    // wide, so 1384 - 8 - 198 = 1178. A left bar at x = 8 has no room on its preferred side and
    // gets 8 + 48 + 8 = 64. On the 600 high screen the live bar starts at 225 and the draw panel
    // would start at 301; being 300 high, it is lifted to 600 - 8 - 300 = 292.
    const Case cases[] = {
        {"draw, right of a right bar",
         {100, 100, 400, 300},
         kScreen,
         false,
         ToolbarPanel::draw,
         {566, 176}},
        {"colour at the right screen edge goes left",
         {0, 0, 1440, 900},
         kScreen,
         false,
         ToolbarPanel::color,
         {1178, 198}},
        {"stamp left of a left bar",
         {200, 100, 1175, 300},
         kScreen,
         false,
         ToolbarPanel::stamp,
         {82, 214}},
        {"left bar without room on the left",
         {66, 100, 1340, 300},
         kScreen,
         false,
         ToolbarPanel::color,
         {64, 290}},
        {"clamped at the bottom",
         {100, 400, 200, 50},
         {0, 0, 1440, 600},
         true,
         ToolbarPanel::draw,
         {366, 292}},
        {"at a second monitor's right edge the panel goes left",
         {2000, 100, 1134, 300},
         kRightMonitor,
         false,
         ToolbarPanel::color,
         {2938, 290}},
        {"clamped at a lower monitor's bottom",
         {100, 900, 200, 50},
         kLeftMonitor,
         true,
         ToolbarPanel::draw,
         {366, 772}},
    };
    for (const Case& c : cases) {
        const auto bar = AnnotationToolbar::placeBar(c.selection, c.screen, c.live);
        EXPECT_EQ(AnnotationToolbar::placePanel(bar, c.panel, c.screen), c.topLeft) << c.name;
    }
}

// --- The toolbar as its owner drives it ----------------------------------------------------------

// Plays the owner: records every call and changes the state as the capture overlay does.
class Owner {
public:
    // The widget below is created before the toolbar, because later siblings are stacked on top.
    // The window is shown last, with both children in place.
    explicit Owner(State initial) : state(std::move(initial)) {
        window.resize(kScreen.size().toSize());
        below = new QWidget(&window);
        below->setGeometry(window.rect());
        below->installEventFilter(&pressCounter);
        // The actions capture this Owner, and apply() needs the pointer assigned here, so no
        // action may run during the toolbar's construction.
        toolbar = new AnnotationToolbar(PictavoPalette::dark(), actions(), state, &window);
        window.show();
    }

    // The way a changed state reaches the toolbar. A test that edits state directly must call this
    // afterwards.
    void apply() { toolbar->setState(state); }
    // The button must exist in the current mode: in live mode button() returns null for the output
    // entries.
    void tap(Entry entry) { QTest::mouseClick(toolbar->button(entry), Qt::LeftButton); }
    // Empties the list as it returns it, so the next check sees just the calls made since.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    AnnotationToolbar::Actions actions() {
        AnnotationToolbar::Actions a;
        a.chooseTool = [this](std::optional<AnnotationTool> tool) {
            calls.push_back("tool " + toolName(tool));
            // No tool stands for the move entry. Choosing a tool also closes any panel, which
            // matters for the order of calls when a tap both chooses a tool and opens its panel.
            state.activeTool = tool;
            state.openPanel = ToolbarPanel::none;
            apply();
        };
        a.choosePen = [this](bool highlighter) {
            calls.push_back(highlighter ? "highlighter" : "pen");
            // A pen is remembered as the draw tool as well as made active, so the draw button can
            // return to it after another tool was used.
            state.drawTool = highlighter ? AnnotationTool::highlighter : AnnotationTool::pen;
            state.activeTool = state.drawTool;
            state.openPanel = ToolbarPanel::none;
            apply();
        };
        a.chooseShape = [this](ShapeKind kind, ShapeFill fill) {
            // Written as the positions of the two enum values: the highlighted ellipse is "shape
            // 4/2".
            calls.push_back("shape " + std::to_string(static_cast<int>(kind)) + "/" +
                            std::to_string(static_cast<int>(fill)));
            state.drawTool = AnnotationTool::shape;
            state.activeTool = AnnotationTool::shape;
            state.shapeKind = kind;
            state.shapeFill = fill;
            state.openPanel = ToolbarPanel::none;
            apply();
        };
        a.chooseStamp = [this](StampKind kind) {
            calls.push_back("stamp " + std::to_string(static_cast<int>(kind)));
            state.activeTool = AnnotationTool::stamp;
            state.stampKind = kind;
            state.openPanel = ToolbarPanel::none;
            apply();
        };
        a.chooseColor = [this](std::uint32_t color) {
            calls.push_back("colour " + QString::number(color, 16).toStdString());
            state.color = color;
            state.openPanel = ToolbarPanel::none;
            apply();
        };
        // Unlike the other choices this leaves openPanel alone, so several widths can be tried in
        // a row.
        a.chooseStrokeWidth = [this](double width) {
            calls.push_back("width " + std::to_string(static_cast<int>(width)));
            state.strokeWidth = width;
            apply();
        };
        a.setPanel = [this](ToolbarPanel panel) {
            calls.push_back("panel " + panelName(panel));
            state.openPanel = panel;
            apply();
        };
        // This and the following actions are only recorded. They do not touch the state, so the
        // flags that enable the buttons stay as the test set them.
        a.undo = [this] { calls.push_back("undo"); };
        a.redo = [this] { calls.push_back("redo"); };
        a.deleteAll = [this] { calls.push_back("delete all"); };
        a.save = [this] { calls.push_back("save"); };
        a.uploadLink = [this] { calls.push_back("upload"); };
        a.close = [this] { calls.push_back("close"); };
        // No copy: its button must then do nothing.
        return a;
    }

    static std::string toolName(std::optional<AnnotationTool> tool) {
        if (!tool) {
            return "move";
        }
        // Indexed by the enum's value, so the order here must match AnnotationTool; a new tool
        // needs its name at the same position.
        const char* names[] = {"pen", "highlighter", "shape", "text", "stamp", "eraser"};
        return names[static_cast<int>(*tool)];
    }
    static std::string panelName(ToolbarPanel panel) {
        const char* names[] = {"none", "draw", "stamp", "color"};
        return names[static_cast<int>(panel)];
    }

    struct PressCounter : QObject {
        int presses = 0;
        // Returning false lets the event continue to the widget, so counting does not change what
        // the click does.
        bool eventFilter(QObject*, QEvent* e) override {
            presses += e->type() == QEvent::MouseButtonPress ? 1 : 0;
            return false;
        }
    };

    State state;
    std::vector<std::string> calls;
    // Declared after state and calls and so destroyed before them. It takes its child toolbar
    // along, whose actions write to both.
    QWidget window;
    QWidget* below = nullptr;
    PressCounter pressCounter;
    AnnotationToolbar* toolbar = nullptr;
};

State captureState() {
    State s;
    // The right edge at 500 leaves plenty of room, so the bar stands at (510, 100) in the tests
    // that start from this state.
    s.selection = QRectF(100, 100, 400, 300);
    s.screenSize = kScreen.size();
    return s;
}

// Deleted panels go at the next turn of the event loop.
void settle() {
    // Outside a running event loop, processEvents() cannot be relied on to carry out
    // deleteLater(), so these events are sent by their type first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Finds a button by its tooltip, the text that tells the panel's buttons apart. The result is null
// if none matches, and the callers use it unchecked, so a renamed tooltip has to be changed in the
// tests too.
PanelButton* panelButton(QWidget* panel, const QString& tooltip) {
    for (PanelButton* b : panel->findChildren<PanelButton*>()) {
        if (b->tooltipText() == tooltip) {
            return b;
        }
    }
    return nullptr;
}

class AnnotationToolbarTest : public ::testing::Test {
protected:
    void SetUp() override { look_test::ensureFonts(); }
};

TEST_F(AnnotationToolbarTest, DrawWhileErasingChoosesTheLastDrawToolThenTogglesItsPanel) {
    State s = captureState();
    s.activeTool = AnnotationTool::eraser;
    s.drawTool = AnnotationTool::highlighter;
    Owner owner(s);
    owner.tap(Entry::draw);
    // The tool has to come first: chooseTool closes the open panel, so in the other order the
    // panel would be gone again at once.
    EXPECT_EQ(owner.takeCalls(), (std::vector<std::string>{"tool highlighter", "panel draw"}));
    settle();
    ASSERT_NE(qobject_cast<DrawPanel*>(owner.toolbar->panel()), nullptr);
    EXPECT_TRUE(owner.toolbar->button(Entry::draw)->isSelected());
    EXPECT_TRUE(panelButton(owner.toolbar->panel(), "Highlighter")->isSelected());

    owner.tap(Entry::draw);
    // The highlighter is active by now, so the second tap chooses nothing and just closes the
    // panel.
    EXPECT_EQ(owner.takeCalls(), (std::vector<std::string>{"panel none"}));
    settle();
    EXPECT_EQ(owner.toolbar->panel(), nullptr);
    EXPECT_EQ(owner.state.activeTool, AnnotationTool::highlighter);
    EXPECT_TRUE(owner.toolbar->panelRect().isEmpty());
}

TEST_F(AnnotationToolbarTest, ToolTapsFollowTheTable) {
    Owner owner(captureState());
    owner.tap(Entry::text);
    owner.tap(Entry::text);
    // A tap on the tool that is already active goes back to move.
    EXPECT_EQ(owner.takeCalls(), (std::vector<std::string>{"tool text", "tool move"}));
    owner.tap(Entry::eraser);
    EXPECT_TRUE(owner.toolbar->button(Entry::eraser)->isSelected());
    EXPECT_FALSE(owner.toolbar->button(Entry::move)->isSelected());
    owner.tap(Entry::eraser);
    EXPECT_TRUE(owner.toolbar->button(Entry::move)->isSelected());
    owner.tap(Entry::stamp);
    // The eraser has no panel and simply toggles. The stamp button, tapped while move is active,
    // chooses its tool and then opens its panel.
    EXPECT_EQ(owner.takeCalls(),
              (std::vector<std::string>{"tool eraser", "tool move", "tool stamp", "panel stamp"}));
    settle();
    auto* stamps = qobject_cast<StampPanel*>(owner.toolbar->panel());
    ASSERT_NE(stamps, nullptr);
    EXPECT_TRUE(stamps->button(StampKind::check)->isSelected());
    QTest::mouseClick(stamps->button(StampKind::heart), Qt::LeftButton);
    // The heart is the fourth stamp kind, counted from 0. Choosing it closes the panel through the
    // state that Owner hands back.
    EXPECT_EQ(owner.takeCalls(), (std::vector<std::string>{"stamp 3"}));
    settle();
    EXPECT_EQ(owner.toolbar->panel(), nullptr);
    // Stamps again while the stamp tool is active only toggles the panel.
    owner.tap(Entry::stamp);
    EXPECT_EQ(owner.takeCalls(), (std::vector<std::string>{"panel stamp"}));
}

TEST_F(AnnotationToolbarTest, StrokeWidthKeepsTheDrawPanelOpenAndShapesCloseIt) {
    State s = captureState();
    s.activeTool = AnnotationTool::pen;
    s.openPanel = ToolbarPanel::draw;
    Owner owner(s);
    // No tap is needed: a toolbar built with openPanel set shows that panel from the start.
    QWidget* panel = owner.toolbar->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panelButton(panel, "4 px")->isSelected());
    QTest::mouseClick(panelButton(panel, "9 px"), Qt::LeftButton);
    settle();
    EXPECT_EQ(owner.takeCalls(), (std::vector<std::string>{"width 9"}));
    // Compares the pointers: a rebuilt panel could look the same but would fail here.
    ASSERT_EQ(owner.toolbar->panel(), panel) << "the same panel stays open";
    EXPECT_TRUE(panelButton(panel, "9 px")->isSelected());
    EXPECT_FALSE(panelButton(panel, "4 px")->isSelected());

    QTest::mouseClick(panelButton(panel, "Ellipse (highlight)"), Qt::LeftButton);
    EXPECT_EQ(owner.takeCalls(), (std::vector<std::string>{"shape 4/2"}));
    settle();
    EXPECT_EQ(owner.toolbar->panel(), nullptr);
    // A shape belongs to the draw tools, so the draw button stays lit after the panel has closed.
    EXPECT_TRUE(owner.toolbar->button(Entry::draw)->isSelected());
}

TEST_F(AnnotationToolbarTest, DisabledButtonsIgnoreTapsAndUploadSpinsOnlyWhileShown) {
    Owner owner(captureState());
    // The starting state has nothing to undo, redo or delete, so these three taps must not reach
    // the owner.
    for (const Entry e : {Entry::undo, Entry::redo, Entry::clear}) {
        EXPECT_FALSE(owner.toolbar->button(e)->isTapEnabled());
        owner.tap(e);
    }
    owner.tap(Entry::copy);  // given no callback
    EXPECT_TRUE(owner.takeCalls().empty());

    owner.state.canUndo = owner.state.canRedo = owner.state.hasAnnotations = true;
    owner.apply();
    for (const Entry e :
         {Entry::undo, Entry::redo, Entry::clear, Entry::save, Entry::upload, Entry::close}) {
        owner.tap(e);
    }
    EXPECT_EQ(owner.takeCalls(),
              (std::vector<std::string>{"undo", "redo", "delete all", "save", "upload", "close"}));

    // While uploading the button is busy: it ignores taps but keeps animating, as long as it can
    // be seen.
    owner.state.uploading = true;
    owner.apply();
    BarButton* upload = owner.toolbar->button(Entry::upload);
    owner.tap(Entry::upload);
    EXPECT_TRUE(owner.takeCalls().empty());
    EXPECT_TRUE(upload->isBusy());
    EXPECT_TRUE(upload->isAnimating());
    // Hiding the parent is enough to stop the animation, and showing it again restarts it because
    // the upload is still marked as running.
    owner.toolbar->hide();
    EXPECT_FALSE(upload->isAnimating()) << "no spinner runs while hidden";
    owner.toolbar->show();
    EXPECT_TRUE(upload->isAnimating());
    owner.state.uploading = false;
    owner.apply();
    EXPECT_FALSE(upload->isAnimating());
    EXPECT_TRUE(upload->isTapEnabled());
}

TEST_F(AnnotationToolbarTest, ClicksOutsideTheBarAndPanelReachTheWidgetBelow) {
    State s = captureState();
    s.canUndo = true;
    s.openPanel = ToolbarPanel::color;
    Owner owner(s);
    const auto bar = AnnotationToolbar::placeBar(s.selection, kScreen, false);
    EXPECT_EQ(QRectF(owner.toolbar->barRect()), bar.rect);
    EXPECT_EQ(owner.toolbar->panelRect().topLeft(),
              AnnotationToolbar::placePanel(bar, ToolbarPanel::color, kScreen).toPoint());
    // The layer covers the bar and the panel and nothing more, so moving it repaints only them.
    EXPECT_EQ(owner.toolbar->geometry(),
              owner.toolbar->barRect().united(owner.toolbar->panelRect()));

    // Clicks go to the native window, so Qt picks the widget under the point. QTest::mouseClick on
    // a widget would deliver straight to that widget and prove nothing about what lies on top.
    QWindow* window = owner.window.windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(300, 300));
    // Five pixels below the bar's last row, right where an oversized layer would swallow the
    // press.
    QTest::mouseClick(window, Qt::LeftButton, {},
                      owner.toolbar->barRect().bottomLeft() + QPoint(0, 5));
    EXPECT_EQ(owner.pressCounter.presses, 2);
    // The middle of the undo button: half the bar's width of 48 across, and half a row of 38 below
    // the row's top. With the bar at (510, 100) that is (534, 366).
    const QPoint undo =
        owner.toolbar->barRect().topLeft() +
        QPoint(24, static_cast<int>(AnnotationToolbar::rowTop(Entry::undo, false)) + 19);
    QTest::mouseClick(window, Qt::LeftButton, {}, undo);
    QTest::mouseClick(window, Qt::LeftButton, {}, owner.toolbar->panelRect().center());
    EXPECT_EQ(owner.pressCounter.presses, 2) << "the bar and the panel keep their clicks";
    EXPECT_EQ(owner.takeCalls(), (std::vector<std::string>{"undo"}));
}

TEST_F(AnnotationToolbarTest, LiveModeHasNoOutputButtons) {
    State s = captureState();
    Owner owner(s);
    EXPECT_EQ(owner.toolbar->button(Entry::move)->tooltipText(), "Move selection");
    EXPECT_EQ(owner.toolbar->barRect().height(), 532);
    ASSERT_NE(owner.toolbar->button(Entry::close), nullptr);

    // Switches the existing toolbar over, so this also covers the removal of buttons already built
    // for the other mode.
    owner.state.liveMode = true;
    owner.apply();
    EXPECT_EQ(owner.toolbar->button(Entry::move)->tooltipText(), "Pointer (use your apps)");
    EXPECT_EQ(owner.toolbar->barRect().height(), 367);
    for (const Entry e : {Entry::copy, Entry::save, Entry::upload, Entry::close}) {
        EXPECT_EQ(owner.toolbar->button(e), nullptr);
    }
    const QStringList expected{"Pointer (use your apps)",
                               "Text",
                               "Draw",
                               "Stamps",
                               "Eraser",
                               "Colour",
                               "Undo",
                               "Redo",
                               "Delete all"};
    QStringList shown;
    // Walks the entries in bar order, so the comparison checks the order of the rows as well as
    // their texts.
    for (const Entry e : AnnotationToolbar::entries(true)) {
        shown << owner.toolbar->button(e)->tooltipText();
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(AnnotationToolbarTest, DrawPanelTooltips) {
    // Empty state and callbacks will do, since nothing is clicked here.
    DrawPanel panel(PictavoPalette::light(), {}, {});
    QStringList tooltips;
    for (PanelButton* b : panel.findChildren<PanelButton*>()) {
        tooltips << b->tooltipText();
    }
    const QStringList expected{"Pen",
                               "Highlighter",
                               "2 px",
                               "4 px",
                               "6 px",
                               "9 px",
                               "Line",
                               "Rectangle",
                               "Ellipse",
                               "Diamond",
                               "Arrow",
                               "Rectangle (filled)",
                               "Ellipse (filled)",
                               "Diamond (filled)",
                               "Double arrow",
                               "Rectangle (highlight)",
                               "Ellipse (highlight)",
                               "Diamond (highlight)"};
    EXPECT_EQ(tooltips, expected);
    // The draw panel is as wide as the colour panel that the placement cases count with.
    EXPECT_EQ(panel.width(), 198);
}

// --- Looks ---------------------------------------------------------------------------------------

// The pixel one step inside the top of a round thing's edge, where its ring lies.
QColor ringPixel(const QImage& image, QWidget& root, QWidget& round, QRectF box) {
    // The widget's position within the grabbed root, since the image covers the root and its
    // pixels count from the root's corner.
    const QPoint origin = round.mapTo(&root, QPoint(0, 0));
    return image.pixelColor(
        origin + QPoint(static_cast<int>(box.center().x()), static_cast<int>(box.top()) + 1));
}

struct RingsSeen {
    std::vector<int> ringedSwatches;
    bool customRinged = false;
};

// Reports which colours look selected, judged by the painted pixels and not by the panel's own
// idea of its selection. It also stores the image under the given name.
RingsSeen ringsIn(ColorPanel& panel, const QString& name) {
    const QImage image = grabImage(panel);
    snapshot(image, name);
    RingsSeen seen;
    for (std::size_t i = 0; i < ColorPanel::kPresets.size(); ++i) {
        ColorSwatch& swatch = *panel.swatch(i);
        const QColor pixel = ringPixel(image, panel, swatch, QRectF(swatch.rect()));
        const QColor fill = QColor::fromRgba(swatch.color());
        // The ring is white, so on a nearly white swatch it cannot be told from the fill; such a
        // swatch is left out of the result. A distance of up to 8 counts as the same colour.
        if (colorDistance(pixel, Qt::white) <= 8 && colorDistance(fill, Qt::white) > 8) {
            seen.ringedSwatches.push_back(static_cast<int>(i));
        } else if (colorDistance(fill, Qt::white) > 8) {
            // Without a ring the pixel has to be the plain fill, so a ring in some other colour
            // fails here and is not passed over.
            EXPECT_LE(colorDistance(pixel, fill), 8) << name.toStdString() << " swatch " << i;
        }
    }
    CustomColorButton& custom = *panel.customButton();
    seen.customRinged =
        colorDistance(ringPixel(image, panel, custom, custom.discRect()), Qt::white) <= 8;
    return seen;
}

TEST_F(AnnotationToolbarTest, ColourPanelRingsThePresetOrTheCustomDisc) {
    ColorPanel panel(PictavoPalette::dark(), {}, {}, 0xFFFF1F1F);
    RingsSeen seen = ringsIn(panel, "color_panel_preset");
    // The starting colour is the second preset, counted from 0.
    EXPECT_EQ(seen.ringedSwatches, std::vector<int>{1});
    EXPECT_FALSE(seen.customRinged);

    panel.setColor(0xFF1748C2);
    seen = ringsIn(panel, "color_panel_other_preset");
    EXPECT_EQ(seen.ringedSwatches, std::vector<int>{14});
    EXPECT_FALSE(seen.customRinged);

    // Matches no preset, so the ring has to move to the custom disc.
    panel.setColor(0xFF123456);
    seen = ringsIn(panel, "color_panel_custom");
    EXPECT_TRUE(seen.ringedSwatches.empty());
    EXPECT_TRUE(seen.customRinged);
}

TEST_F(AnnotationToolbarTest, CustomColourFromThePickerIsChosenAndRingsTheCustomDisc) {
    State s = captureState();
    s.openPanel = ToolbarPanel::color;
    Owner owner(s);
    auto* panel = qobject_cast<ColorPanel*>(owner.toolbar->panel());
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->customButton(), Qt::LeftButton);
    auto* popup = owner.window.findChild<ColorPickerPopup*>();
    ASSERT_NE(popup, nullptr);
    // The picker opens on the current colour, here the one a fresh state carries.
    EXPECT_EQ(popup->code(), "#FF1F1F");
    QTest::mouseClick(popup->square(), Qt::LeftButton, {}, QPoint(124, 75));
    QTest::mouseClick(popup->useButton(), Qt::LeftButton);
    // The chosen colour may arrive some turns of the event loop after the click. The limit of ten
    // makes a missing call fail the check below and not hang the test.
    for (int i = 0; i < 10 && owner.calls.empty(); ++i) {
        QCoreApplication::processEvents();
    }
    // The hue stays the red the picker opened with, and the click sets saturation and value to
    // about a half: 0x80 is 128 of 255, and 0x40 is half of that for green and blue.
    EXPECT_EQ(owner.takeCalls(), (std::vector<std::string>{"colour ff804040"}));
    settle();
    EXPECT_EQ(owner.toolbar->panel(), nullptr);

    owner.tap(Entry::color);
    panel = qobject_cast<ColorPanel*>(owner.toolbar->panel());
    ASSERT_NE(panel, nullptr);
    const RingsSeen seen = ringsIn(*panel, "color_panel_after_picker");
    EXPECT_TRUE(seen.ringedSwatches.empty());
    EXPECT_TRUE(seen.customRinged);

    // Cancelled, the picker changes nothing.
    owner.takeCalls();
    QTest::mouseClick(panel->customButton(), Qt::LeftButton);
    popup = owner.window.findChild<ColorPickerPopup*>();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup->cancelButton(), Qt::LeftButton);
    settle();
    // A second round takes care of anything that the first one posted.
    settle();
    EXPECT_TRUE(owner.takeCalls().empty());
    EXPECT_EQ(owner.state.color, 0xFF804040u);
}

TEST_F(AnnotationToolbarTest, BarButtonLooks) {
    State s = captureState();
    // No active tool means that the move button is the selected one.
    s.activeTool = std::nullopt;
    Owner owner(s);
    const QImage image = grabImage(owner.window);
    snapshot(image, "toolbar_bar");
    const auto centreOf = [&](Entry e) {
        BarButton* b = owner.toolbar->button(e);
        // Halfway down but just 3 pixels in from the left, where the gradient is still close to
        // its first colour.
        return b->mapTo(&owner.window, QPoint(3, b->height() / 2));
    };
    // Selected: the brand gradient (its left edge near brandPrimary); close: red.
    EXPECT_LE(
        colorDistance(image.pixelColor(centreOf(Entry::move)), PictavoPalette::brandPrimary()), 24);
    // The close button has one flat colour, so a tolerance of 2 will do, where the gradient above
    // needs 24.
    EXPECT_LE(colorDistance(image.pixelColor(centreOf(Entry::close)), QColor::fromRgba(0xFFE5484D)),
              2);
    // Nothing can be undone in this state, and a disabled button shows its icon at 35 % opacity.
    EXPECT_NEAR(owner.toolbar->button(Entry::undo)->iconColor().alphaF(), 0.35, 0.005);
    EXPECT_EQ(owner.toolbar->button(Entry::move)->iconColor(), PictavoPalette::brandInk());
    EXPECT_EQ(owner.toolbar->button(Entry::close)->iconColor(), QColor(Qt::white));
    EXPECT_EQ(owner.toolbar->button(Entry::upload)->iconColor(), PictavoPalette::dark().accent());
}

TEST_F(AnnotationToolbarTest, ShapeGlyphDrawsItsKindInTheBox) {
    struct Case {
        ShapeKind kind;
        ShapeFill fill;
        // A point the shape must cover: the left edge of the hollow rectangle, the centre of the
        // solid one, the top of the ellipse. Line and arrow follow the diagonal x + y = 40, which
        // holds for (20, 20) and (33, 7).
        QPoint on;
        // A point that must stay clear and tells the shape from its neighbours: the middle shows
        // that the rectangle is hollow, and (6, 9) lies inside the box's corner but outside the
        // ellipse's curve.
        QPoint off;
    };
    // s = 40: boxes span (4.8, 8)–(35.2, 32), lines run from (4.8, 35.2) to (35.2, 4.8).
    const Case cases[] = {
        {ShapeKind::rectangle, ShapeFill::none, {5, 20}, {20, 20}},
        {ShapeKind::rectangle, ShapeFill::solid, {20, 20}, {20, 3}},
        {ShapeKind::ellipse, ShapeFill::none, {20, 8}, {6, 9}},
        {ShapeKind::line, ShapeFill::none, {20, 20}, {6, 6}},
        {ShapeKind::arrow, ShapeFill::none, {33, 7}, {34, 34}},
    };
    const QColor ink = QColor::fromRgba(0xFF00AA00);
    for (const Case& c : cases) {
        ShapeGlyph glyph(
            PictavoPalette::light(),
            ShapeGlyph::Options{.kind = c.kind, .fill = c.fill, .color = ink, .size = 40});
        glyph.resize(glyph.sizeHint());
        const QImage image = grabImage(glyph);
        // The limits leave room for antialiased edges: half covered counts as drawn, and an alpha
        // of up to 16 counts as empty.
        EXPECT_GE(image.pixelColor(c.on).alpha(), 128) << static_cast<int>(c.kind);
        EXPECT_LE(colorDistance(image.pixelColor(c.on), ink), 40) << static_cast<int>(c.kind);
        EXPECT_LE(image.pixelColor(c.off).alpha(), 16) << static_cast<int>(c.kind);
    }
}

}  // namespace
}  // namespace pictavo

namespace pictavo {
namespace {

TEST(ToolbarTooltipPlacement, BesideTheBarLevelWithTheButton) {
    const QRect screen(0, 0, 1440, 900);
    const QRect bar(510, 100, 48, 532);
    const QSize tip(80, 26);
    struct Case {
        const char* name;
        QRect button;
        QRect container;
        QPoint topLeft;
    };
    // The tip goes 8 right of the bar, not of the button: 510 + 48 + 8 = 566. Its middle is level
    // with the button's: QRect puts the centre of 182 to 221 at 201, and 201 - 13 = 188. Where
    // 1446 + 80 would pass the screen's edge at 1440, it goes left: 1390 - 8 - 80 = 1302. Near the
    // top, 4 - 13 is raised to 0; near the bottom, 886 is lowered to 900 - 26 = 874.
    const Case cases[] = {
        {"right of the bar", {514, 182, 40, 40}, bar, {566, 188}},
        {"left where the screen ends", {1394, 182, 40, 40}, {1390, 100, 48, 532}, {1302, 188}},
        {"kept on the screen at the top", {514, 0, 40, 10}, bar, {566, 0}},
        {"kept on the screen at the bottom", {514, 890, 40, 20}, bar, {566, 874}},
        {"on a second monitor", {1800, 182, 40, 40}, {1796, 100, 48, 532}, {1852, 188}},
    };
    for (const Case& c : cases) {
        // The limits are those of the monitor the button is on; against the first screen, the tip
        // at 1852 would count as outside.
        const QRect area =
            std::string_view(c.name) == "on a second monitor" ? QRect(1440, 0, 1920, 1080) : screen;
        EXPECT_EQ(ToolbarButton::tooltipPosition(c.button, c.container, tip, area), c.topLeft)
            << c.name;
    }
}

TEST_F(AnnotationToolbarTest, ATooltipNeverHidesTheNextButtonInTheBar) {
    Owner owner(captureState());
    ToolbarButton* draw = owner.toolbar->button(Entry::draw);
    ToolbarButton* next = owner.toolbar->button(Entry::stamp);
    const QPoint inside(draw->width() / 2, draw->height() / 2);
    // Sent by hand, so the test does not depend on where the real pointer is.
    QHoverEvent enter(QEvent::HoverEnter, inside, draw->mapToGlobal(inside), QPointF(-1, -1));
    QApplication::sendEvent(draw, &enter);
    QWidget* tip = nullptr;
    // The tooltip does not have to appear at once, so the windows are searched until one shows up
    // or the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // QTipLabel is a private Qt class with no public header, so it is recognised by its
            // class name.
            if (w->inherits("QTipLabel") && w->isVisible()) {
                tip = w;
            }
        }
        return tip != nullptr;
    }));
    const QRect shown = tip->geometry();
    const QRect nextButton(next->mapToGlobal(QPoint(0, 0)), next->size());
    // barRect() is in the coordinates of the toolbar's parent, so it is the parent that maps it to
    // the screen.
    const QRect bar(owner.toolbar->parentWidget()->mapToGlobal(owner.toolbar->barRect().topLeft()),
                    owner.toolbar->barRect().size());
    EXPECT_FALSE(shown.intersects(nextButton));
    EXPECT_FALSE(shown.intersects(bar));
    const QRect button(draw->mapToGlobal(QPoint(0, 0)), draw->size());
    // One pixel of slack for the rounding of the two centres.
    EXPECT_NEAR(shown.center().y(), button.center().y(), 1);
    // Tooltips are shared by the whole application, so this one is dismissed and cannot be found
    // by a later test.
    QToolTip::hideText();
}

}  // namespace
}  // namespace pictavo
