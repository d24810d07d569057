/*
 * Exercises the tray icon and its menu, first as plain objects and then under a real tray host.
 * The first group sets items, shortcuts and icons and reads them back through the Qt menu, actions
 * and pixmaps. X11TrayTest moves the real pointer with xdotool, so its clicks pass through the X
 * server and the tray host before the handlers record them. Asynchronous calls are finished with
 * blockOn, whereas the effects of clicks arrive through the event loop and have to be waited for.
 */
#include "host/linux/qt_tray_facility.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/async/block_on.h"
#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using test::settle;
using test::waitUntil;

// The order is part of the expectation, since MenuHoldsTheItemsInOrder compares labels by
// position. The key is what handlers receive; the label is what the user sees.
const std::vector<TrayMenuItem> kItems{
    {"capture", "Take screenshot"},   {"sign_in", "Sign In\u2026"},
    {"options", "Preferences\u2026"}, {"about", "About Pictavo\u2026"},
    {"exit", "Quit Pictavo"},
};

// A template icon: a black disc on transparent, as macOS template images are drawn.
QString writeTemplateIcon(const QTemporaryDir& dir) {
    QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::black);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(6, 6, 24, 24));
    }
    const QString path = dir.filePath(QStringLiteral("tray_icon_template.png"));
    EXPECT_TRUE(image.save(path));
    return path;
}

std::vector<std::string> labels(QMenu& menu) {
    std::vector<std::string> result;
    for (QAction* entry : menu.actions()) {
        result.push_back(entry->text().toStdString());
    }
    return result;
}

TEST(QtTrayFacilityTest, MenuHoldsTheItemsInOrder) {
    QtTrayFacility tray;
    blockOn(tray.setContextMenu(kItems));
    EXPECT_EQ(labels(tray.menu()),
              (std::vector<std::string>{"Take screenshot", "Sign In\u2026", "Preferences\u2026",
                                        "About Pictavo\u2026", "Quit Pictavo"}));
    for (QAction* entry : tray.menu().actions()) {
        EXPECT_TRUE(entry->isEnabled());
        EXPECT_FALSE(entry->isCheckable());
        EXPECT_FALSE(entry->isSeparator());
    }
    // The icon has to hold this very menu, not a copy, or the checks on menu() would say nothing
    // about what the user opens.
    EXPECT_EQ(tray.trayIcon().contextMenu(), &tray.menu());
}

TEST(QtTrayFacilityTest, PickedItemGivesItsKey) {
    QtTrayFacility tray;
    std::vector<std::string> picked;
    tray.setMenuItemHandler([&](const std::string& key) { picked.push_back(key); });
    blockOn(tray.setContextMenu(kItems));
    ASSERT_NE(tray.action("about"), nullptr);
    // trigger() takes the same path as a click on the entry, without the menu being open.
    tray.action("about")->trigger();
    tray.action("exit")->trigger();
    EXPECT_EQ(picked, (std::vector<std::string>{"about", "exit"}));
    // An unknown key gives null, which later tests use to show that an item is gone.
    EXPECT_EQ(tray.action("help"), nullptr);
}

TEST(QtTrayFacilityTest, ReplacingTheMenuDropsTheOldItems) {
    QtTrayFacility tray;
    std::vector<std::string> picked;
    // Replacing the menu here deletes items while one of them is still emitting its signal, so the
    // old ones must outlive the handler.
    tray.setMenuItemHandler([&](const std::string& key) {
        picked.push_back(key);
        // Replaced from inside the picked item's own signal.
        blockOn(tray.setContextMenu({{"one", "One"}, {"two", "Two"}}));
    });
    blockOn(tray.setContextMenu(kItems));
    tray.action("capture")->trigger();
    EXPECT_EQ(labels(tray.menu()), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(tray.action("capture"), nullptr);
    // Carries out pending deleteLater calls now, since no event loop does so here. The new items
    // must survive this and still work.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tray.action("two")->trigger();
    EXPECT_EQ(picked, (std::vector<std::string>{"capture", "two"}));
}

TEST(QtTrayFacilityTest, OnlyTheItemWithTheKeyShowsTheShortcut) {
    QtTrayFacility tray;
    // Two entries share a label, so a shortcut assigned by label instead of key would show up on
    // "other".
    blockOn(tray.setContextMenu({{"sign_in", "Sign In\u2026"},
                                 {"capture", "Take screenshot"},
                                 {"other", "Take screenshot"}}));
    const QKeySequence shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    tray.setItemShortcut("capture", shortcut);
    EXPECT_EQ(tray.action("capture")->shortcut(), shortcut);
    // Shown only: the global grab, not the menu, makes the combination work.
    EXPECT_EQ(tray.action("capture")->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_TRUE(tray.action("sign_in")->shortcut().isEmpty());
    EXPECT_TRUE(tray.action("other")->shortcut().isEmpty());

    // An empty sequence takes the shortcut away again.
    tray.setItemShortcut("capture", QKeySequence());
    EXPECT_TRUE(tray.action("capture")->shortcut().isEmpty());

    blockOn(tray.setContextMenu({{"about", "About Pictavo\u2026"}}));
    // The key is no longer in the menu: the call must neither fail nor touch the entry that is
    // there.
    tray.setItemShortcut("capture", QKeySequence(Qt::Key_F9));
    EXPECT_TRUE(tray.action("about")->shortcut().isEmpty());
}

TEST(QtTrayFacilityTest, LabelsArePlainText) {
    QtTrayFacility tray;
    blockOn(tray.setContextMenu({{"a", "Save & Quit"}}));
    // Qt reads a single & in an action's text as the mark of a mnemonic; doubled, it is shown as
    // one plain ampersand.
    EXPECT_EQ(tray.action("a")->text(), QStringLiteral("Save && Quit"));
}

TEST(QtTrayFacilityTest, ToolTip) {
    QtTrayFacility tray;
    blockOn(tray.setToolTip("Pictavo \u2014 saved clip.mp4"));
    EXPECT_EQ(tray.trayIcon().toolTip(), QStringLiteral("Pictavo \u2014 saved clip.mp4"));
}

TEST(QtTrayFacilityTest, UnreadableIconIsAnError) {
    QtTrayFacility tray;
    // The error travels through the task and is thrown by blockOn; an icon that could not be
    // loaded is not shown at all.
    EXPECT_THROW(blockOn(tray.setIcon(":/no/such/icon.png", true)), std::runtime_error);
    EXPECT_FALSE(tray.trayIcon().isVisible());
}

TEST(QtTrayFacilityTest, SetIconShowsTheIconEvenWithoutTrayHost) {
    QTemporaryDir dir;
    QtTrayFacility tray;
    blockOn(tray.setIcon(writeTemplateIcon(dir).toStdString(), true));
    EXPECT_FALSE(tray.trayIcon().icon().isNull());
    // isVisible() tells that showing was asked for, not that a host has embedded the icon.
    EXPECT_TRUE(tray.trayIcon().isVisible());
}

// A colour icon, as the recording icons are: shown exactly as drawn, never tinted.
TEST(QtTrayFacilityTest, ColourIconIsShownAsItIs) {
    QTemporaryDir dir;
    QImage source(36, 36, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    // Two colours side by side, x from 4 to 17 and from 18 to 31, so that a tint flattening them
    // to one colour is noticed. Each painter is a temporary and ends with its statement.
    QPainter(&source).fillRect(QRect(4, 4, 14, 28), QColor(0xE5, 0x48, 0x4D));
    QPainter(&source).fillRect(QRect(18, 4, 14, 28), QColor(0x10, 0x20, 0x30));
    const QString path = dir.filePath(QStringLiteral("badge.png"));
    ASSERT_TRUE(source.save(path));

    QtTrayFacility tray;
    blockOn(tray.setIcon(path.toStdString(), false));
    const QImage shown = tray.trayIcon()
                             .icon()
                             .pixmap(QSize(36, 36))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // Pixels are compared by position, which means nothing unless both images have the same size.
    ASSERT_EQ(shown.size(), source.size());
    // One point in each colour, and two in the transparent margin at opposite corners.
    for (const QPoint at : {QPoint(10, 18), QPoint(25, 18), QPoint(1, 1), QPoint(34, 34)}) {
        EXPECT_EQ(shown.pixel(at), source.pixel(at)) << at.x() << "," << at.y();
    }

    // The same image as a template is recoloured: the check above can tell the two apart.
    blockOn(tray.setIcon(path.toStdString(), true));
    const QImage tinted = tray.trayIcon()
                              .icon()
                              .pixmap(QSize(36, 36))
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(tinted.pixel(10, 18), source.pixel(10, 18));
    EXPECT_NE(tinted.pixel(25, 18), source.pixel(25, 18));
}

TEST(QtTrayFacilityTest, TemplateBecomesALightGlyphWithADarkOutline) {
    QImage source(36, 36, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    // The square covers pixels 8 to 27 both ways: (18, 18) lies well inside, (7, 18) is the first
    // pixel to its left and (0, 0) is out of the outline's reach.
    QPainter(&source).fillRect(QRect(8, 8, 20, 20), Qt::black);

    const QImage tinted =
        QtTrayFacility::tintTemplate(source).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(tinted.size(), source.size());
    const QColor inside = tinted.pixelColor(18, 18);
    // A black template has to come out nearly white, with a dark rim around it, so that it can be
    // read on light and dark panels alike.
    EXPECT_EQ(inside.alpha(), 255);
    EXPECT_GE(inside.lightness(), 230);
    const QColor rim = tinted.pixelColor(7, 18);  // just outside the shape
    EXPECT_GT(rim.alpha(), 150);
    EXPECT_LE(rim.lightness(), 40);
    EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 0);  // far away: still transparent
}

TEST(QtTrayFacilityTest, PopUpOpensTheMenuOnceAndAnnouncesIt) {
    QtTrayFacility tray;
    int aboutToShow = 0;
    tray.setMenuAboutToShowHandler([&] { ++aboutToShow; });
    blockOn(tray.setContextMenu(kItems));
    // Returns while the menu is still open, so the test can go on and look at it.
    blockOn(tray.popUpContextMenu());
    EXPECT_TRUE(tray.menu().isVisible());
    EXPECT_EQ(aboutToShow, 1);
    blockOn(tray.popUpContextMenu());  // already open: nothing
    EXPECT_EQ(aboutToShow, 1);
    // Closing the menu makes the next call count again: the handler runs once per opening, not
    // once per call.
    tray.menu().hide();
    blockOn(tray.popUpContextMenu());
    EXPECT_EQ(aboutToShow, 2);
    tray.menu().hide();
}

// Under a real tray host (trayer in scripts/with-x-session.sh).
class X11TrayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The tray host may still be starting (slowly, on a busy machine): waited for once.
        trayAvailable_ = test::onX11() &&
                         waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000);
    }

    void SetUp() override {
        PICTAVO_REQUIRE_X11();
        PICTAVO_REQUIRE_TOOL("xdotool");
        if (!trayAvailable_) {
            GTEST_SKIP() << "needs a system tray host (scripts/with-x-session.sh starts trayer)";
        }
        // The handlers are in place before the icon appears, so that no early event is missed.
        tray_.setIconEventHandler([this](TrayIconEvent event) { events_.push_back(event); });
        tray_.setMenuAboutToShowHandler([this] { ++aboutToShow_; });
        blockOn(tray_.setContextMenu(kItems));
        blockOn(tray_.setIcon(writeTemplateIcon(dir_).toStdString(), true));
        ASSERT_TRUE(waitUntil([this] { return iconIsShown(); }, 5000)) << "the icon did not embed";
        settle(200);
    }

    // Runs after a skipped SetUp too, when no menu was ever set; hiding a hidden menu does
    // nothing. An open menu must not stay over the icon for the next test.
    void TearDown() override {
        tray_.menu().hide();
        settle(50);
    }

    // Embedded in the tray and mapped there (before that its geometry may already be known).
    bool iconIsShown() {
        if (tray_.trayIcon().geometry().isEmpty()) {
            return false;
        }
        // Qt names its X windows after the program, so the file name of the test binary finds the
        // icon's window.
        const QString binary = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QProcess search;
        search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--classname", binary});
        // xdotool prints the ids of the windows it finds; empty output means that none is mapped
        // yet.
        return search.waitForFinished(10000) && !search.readAllStandardOutput().trimmed().isEmpty();
    }

    // Button 1 is left and 3 is right. The geometry is in screen coordinates, which is what
    // xdotool expects.
    void click(int button) {
        const QPoint at = tray_.trayIcon().geometry().center();
        ASSERT_TRUE(test::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()),
                                   "click", QString::number(button)}));
    }

    // Shared by the whole suite, so a missing tray host costs the long wait once and not in every
    // test.
    static inline bool trayAvailable_ = false;
    QTemporaryDir dir_;
    QtTrayFacility tray_;
    std::vector<TrayIconEvent> events_;
    int aboutToShow_ = 0;
};

TEST_F(X11TrayTest, IconIsEmbeddedAndVisible) {
    EXPECT_TRUE(iconIsShown());
    const QRect area = tray_.trayIcon().geometry();
    EXPECT_GE(area.width(), 16);
    EXPECT_GE(area.height(), 16);
}

TEST_F(X11TrayTest, RightClickReportsRightAndOpensTheMenuOnce) {
    click(3);
    ASSERT_TRUE(waitUntil([this] { return events_.size() >= 2; }));
    // Compared whole, so order and number both count: one press followed by one release.
    EXPECT_EQ(events_, (std::vector<TrayIconEvent>{TrayIconEvent::rightPressed,
                                                   TrayIconEvent::rightReleased}));
    ASSERT_TRUE(waitUntil([this] { return tray_.menu().isVisible(); }));
    EXPECT_EQ(aboutToShow_, 1);
    // The application answers rightPressed with popUpContextMenu: no second menu.
    const QPoint opened = tray_.menu().pos();
    blockOn(tray_.popUpContextMenu());
    settle(100);
    EXPECT_EQ(aboutToShow_, 1);
    EXPECT_EQ(tray_.menu().pos(), opened);
    EXPECT_TRUE(tray_.menu().isVisible());
}

// The balloon Qt shows beside an XEmbed icon, when it is on screen.
QWidget* shownBalloon() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The class is private to Qt, so it can be recognised only by its name.
        if (window->isVisible() && window->inherits("QBalloonTip")) {
            return window;
        }
    }
    return nullptr;
}

TEST_F(X11TrayTest, AMessageShowsBesideTheIconAsPlainText) {
    tray_.showMessage("Pictavo", "Upload failed: <b>Down</b> & out");
    ASSERT_TRUE(waitUntil([] { return shownBalloon() != nullptr; }));
    std::vector<QString> texts;
    for (const QLabel* label : shownBalloon()->findChildren<QLabel*>()) {
        // Keeps the labels whose text is shown literally. The message holds a <b> tag and would
        // pass for rich text, so it is kept only if its label is set to plain text.
        if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text())) {
            texts.push_back(label->text());
        }
    }
    EXPECT_NE(
        std::find(texts.begin(), texts.end(), QStringLiteral("Upload failed: <b>Down</b> & out")),
        texts.end());
    shownBalloon()->hide();
}

TEST_F(X11TrayTest, LeftClickReportsLeftAndOpensNothing) {
    click(1);
    ASSERT_TRUE(waitUntil([this] { return events_.size() >= 2; }));
    // Time for a late third event or a menu to turn up before both are ruled out.
    settle(300);  // no double click
    EXPECT_EQ(events_, (std::vector<TrayIconEvent>{TrayIconEvent::leftPressed,
                                                   TrayIconEvent::leftReleased}));
    EXPECT_FALSE(tray_.menu().isVisible());
    EXPECT_EQ(aboutToShow_, 0);
}

TEST_F(X11TrayTest, PopUpOpensTheMenuAtTheIcon) {
    // Puts the pointer where a menu opened at the pointer could not be taken for one at the icon.
    ASSERT_TRUE(test::xdotool({"mousemove", "400", "500"}));  // away from the icon
    settle(50);
    blockOn(tray_.popUpContextMenu());
    ASSERT_TRUE(waitUntil([this] { return tray_.menu().isVisible(); }));
    EXPECT_EQ(aboutToShow_, 1);
    const QRect icon = tray_.trayIcon().geometry();
    const QRect menu = tray_.menu().geometry();
    // Beside the icon (kept on screen), not at the pointer.
    EXPECT_LE(std::abs(menu.center().y() - icon.center().y()), menu.height() / 2 + icon.height());
    // From the pointer at x = 400 a menu would have to be over 600 pixels wide to reach this far.
    EXPECT_GT(menu.right(), 1000);
}

TEST_F(X11TrayTest, ItemPickedFromTheOpenMenu) {
    std::vector<std::string> picked;
    tray_.setMenuItemHandler([&](const std::string& key) { picked.push_back(key); });
    click(3);
    ASSERT_TRUE(waitUntil([this] { return tray_.menu().isVisible(); }));
    settle(100);
    // The rectangle is relative to the menu, so it is mapped to the screen before the pointer is
    // sent there.
    const QRect entry = tray_.menu().actionGeometry(tray_.action("options"));
    const QPoint at = tray_.menu().mapToGlobal(entry.center());
    ASSERT_TRUE(test::xdotool(
        {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return !picked.empty(); }));
    EXPECT_EQ(picked, std::vector<std::string>{"options"});
    // The menu has to close by itself after the pick; nothing in this test hides it.
    EXPECT_TRUE(waitUntil([this] { return !tray_.menu().isVisible(); }));
}

}  // namespace
}  // namespace pictavo
