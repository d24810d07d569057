/*
 * Checks the profile screen's layout, its colours in both themes and the round trip of a rename.
 * make() plays the owner: a name reported through onRename is recorded and pushed straight back
 * with setDisplayName, so a test can read the result from the screen itself. The question for a
 * new name is injected, as a canned reply from answering() or, in one test, as the real dialog.
 * Sign-in and back are noted in `calls` in the order they happen. Positions are compared in the
 * screen's own coordinates, and colours are read from a grabbed image.
 */
#include "app/screens/profile_screen.h"

#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/base/centred_column.h"
#include "app/components/base/dot_label.h"
#include "app/components/base/text_block.h"
#include "app/components/brand/avatar.h"
#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/dialogs/name_field.h"
#include "app/components/dialogs/rename_dialog.h"
#include "app/components/glass/app_window_bar.h"
#include "app/components/glass/glass_container.h"
#include "app/theme/pictavo_palette.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::countNear;
using look_test::grabImage;
using look_test::inScreen;
using look_test::snapshot;

class ProfileScreenTest : public ::testing::Test {
protected:
    void SetUp() override { look_test::ensureFonts(); }

    // A screen whose owner stores each new name and pushes it back, as the home controller does.
    std::unique_ptr<ProfileScreen> make(const PictavoPalette& palette, const QString& name,
                                        ProfileScreen::AskName askName = nullptr) {
        // The callbacks hold `this`, so the fixture has to outlive the screen; each test keeps its
        // screen in a local variable.
        auto screen = std::make_unique<ProfileScreen>(
            palette, name,
            ProfileScreen::Actions{.onRename =
                                       [this](std::string renamed) {
                                           renames.push_back(renamed);
                                           // Still null while the first screen is being
                                           // constructed. A name reported then would be recorded
                                           // but not pushed back.
                                           if (current) {
                                               current->setDisplayName(
                                                   QString::fromStdString(renamed));
                                           }
                                       },
                                   .onSignIn = [this] { calls.emplace_back("signIn"); },
                                   .onBack = [this] { calls.emplace_back("back"); }},
            std::move(askName));
        current = screen.get();
        // The frame test derives its expected rectangles from this size, so the two have to change
        // together.
        screen->resize(480, 460);
        screen->show();
        return screen;
    }

    // An asker that records what it was asked and answers `reply` at once.
    ProfileScreen::AskName answering(std::optional<std::string> reply) {
        // An empty `reply` plays a cancelled dialog. The question is taken by value, so the
        // coroutine owns its copy, and since it waits for nothing the answer is there when the
        // click returns.
        return [this, reply](std::string asked) -> Task<std::optional<std::string>> {
            asks.push_back(asked);
            co_return reply;
        };
    }

    // Does not own the screen: it points at the one built last, and the test holds the unique_ptr.
    ProfileScreen* current = nullptr;
    std::vector<std::string> renames;
    std::vector<std::string> asks;
    std::vector<std::string> calls;
};

TEST_F(ProfileScreenTest, FrameHasTheTitleTheBackButtonAndTheCentredCard) {
    auto screen = make(PictavoPalette::light(), QStringLiteral("Ada"));
    EXPECT_EQ(screen->bar()->geometry(), QRect(0, 0, 480, 48));
    EXPECT_EQ(screen->bar()->options().title, QStringLiteral("Profile"));
    EXPECT_FALSE(screen->bar()->options().showBrand);
    EXPECT_EQ(screen->bar()->leading(), screen->backButton());
    EXPECT_EQ(screen->backButton()->options().iconSize, 18);
    EXPECT_EQ(screen->backButton()->options().color, PaletteRole::textMuted);
    EXPECT_TRUE(screen->bar()->actions().empty());

    const QRect card = screen->card()->geometry();
    // The space below the 48 pixel bar, less 12 above and below and 28 at each side: it starts at
    // 48 + 12 = 60 and ends at 60 + 388 = 448, which is 12 short of 460.
    const QRect area(28, 60, 480 - 56, 460 - 72);
    EXPECT_TRUE(area.contains(card));
    // One pixel of play, because an odd remainder cannot be split evenly between the two sides.
    EXPECT_LE(std::abs((card.left() - area.left()) - (area.right() - card.right())), 1);
    EXPECT_LE(std::abs((card.top() - area.top()) - (area.bottom() - card.bottom())), 1);
    EXPECT_EQ(screen->card()->options().radius, 20);
    // The column fills the card and keeps the inner spacing, so the pill's shadow is cut by the
    // card's edge only.
    EXPECT_EQ(screen->card()->options().inset, std::nullopt);
    EXPECT_EQ(screen->column()->geometry(), QRect(QPoint(0, 0), card.size()));
    EXPECT_EQ(screen->column()->padding(), QMargins(32, 26, 32, 26));

    // The column: avatar, 16, name row, 6, status, 14, two lines, 20, the pill.
    const QRect avatar = inScreen(screen->findChild<Avatar*>(), screen.get());
    const QRect name = inScreen(screen->nameText(), screen.get());
    const QRect edit = inScreen(screen->editButton(), screen.get());
    const QRect status = inScreen(screen->status(), screen.get());
    // The pill is measured by its own rectangle, not by the button widget's, because the spacing
    // in the column is meant for what is drawn.
    const QRect pill = QRect(
        screen->signInButton()->mapTo(screen.get(), screen->signInButton()->pillRect().topLeft()),
        screen->signInButton()->pillRect().size());
    EXPECT_EQ(avatar.size(), QSize(84, 84));
    EXPECT_EQ(avatar.top(), card.top() + 26);
    EXPECT_LE(std::abs(avatar.center().x() - card.center().x()), 1);
    EXPECT_EQ(edit.size(), QSize(26, 26));
    // QRect::right() is the last pixel inside, one less than left plus width, hence the extra 1: a
    // name ending at 199 and a button starting at 204 have 204 - 199 - 1 = 4 pixels between them.
    EXPECT_EQ(edit.left() - name.right() - 1, 4);
    EXPECT_EQ(screen->editButton()->toolTip(), QStringLiteral("Edit name"));
    // The name row ends where the lower of its two members ends, so the gap counts from the larger
    // bottom.
    EXPECT_EQ(status.top() - std::max(name.bottom(), edit.bottom()) - 1, 6);
    EXPECT_EQ(screen->status()->text(), QStringLiteral("NOT SIGNED IN"));
    // Both values are last pixels inside, so here the plain difference is the padding and no 1 is
    // taken off.
    EXPECT_EQ(card.bottom() - pill.bottom(), 26);
    EXPECT_EQ(screen->signInButton()->options().labelText, QStringLiteral("Sign in with Corvana"));
    EXPECT_FALSE(screen->signInButton()->options().glass);
    EXPECT_FALSE(screen->signInButton()->options().compact);
    EXPECT_TRUE(screen->signInButton()->options().icon.has_value());
}

TEST_F(ProfileScreenTest, NameColourAvatarAndStatusInBothThemes) {
    for (const bool dark : {false, true}) {
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        auto screen = make(palette, QStringLiteral("Ada"));
        const QImage image = grabImage(*screen);
        snapshot(image, dark ? "profile_dark" : "profile_light");

        // The name: `textPrimary` in light, white in dark.
        const QColor ink = dark ? QColor(Qt::white) : palette.textPrimary();
        const QRect name = inScreen(screen->nameText(), screen.get());
        // Asking for more than 20 matching pixels means that real strokes were drawn, not one
        // stray pixel.
        EXPECT_GT(countNear(image, name, ink, 8), 20) << dark;
        if (dark) {
            // The distance is down to 3 here, so that white strokes are not mistaken for a pale
            // textPrimary.
            EXPECT_EQ(countNear(image, name, palette.textPrimary(), 3), 0);
        }

        // The avatar's ring runs from `brandPrimary` (left) to `brandSecondary` (right); inside
        // it the deep teal circle and the white logo, the same in both themes.
        const QPoint avatar = screen->findChild<Avatar*>()->mapTo(screen.get(), QPoint(0, 0));
        // The avatar is 84 wide, so x = 1 and x = 82 lie one pixel in from either side, and y = 42
        // is half way down. The distance of 12 allows for the little way the gradient has already
        // run there.
        EXPECT_LE(
            colorDistance(image.pixelColor(avatar + QPoint(1, 42)), PictavoPalette::brandPrimary()),
            12)
            << dark;
        EXPECT_LE(colorDistance(image.pixelColor(avatar + QPoint(82, 42)),
                                PictavoPalette::brandSecondary()),
                  12)
            << dark;
        // The share of a corner-to-corner gradient at a point is (x + y) / (width + height). The
        // centre of pixel 20 is at 20.5, which is 17.5 into a circle set in by 3; that circle is
        // 84 - 6 = 78 across, so the divisor is 156 and the share about 0.22.
        const QColor deep =
            lerpColor(QColor::fromRgba(Avatar::kInnerTopLeft),
                      QColor::fromRgba(Avatar::kInnerBottomRight), (17.5 + 17.5) / 156);
        EXPECT_LE(colorDistance(image.pixelColor(avatar + QPoint(20, 20)), deep), 6) << dark;
        // toAlignedRect rounds outwards, so pixels the logo covers in part are searched as well.
        const QRect logo = Avatar::logoRect().toAlignedRect().translated(avatar);
        EXPECT_GT(countNear(image, logo, Qt::white, 30), 60) << dark;

        // The status dot and text in `textMuted`.
        const QRect status = inScreen(screen->status(), screen.get());
        EXPECT_GT(countNear(image, status, palette.textMuted(), 10), 20) << dark;
        EXPECT_EQ(countNear(image, status, palette.accent(), 6), 0) << dark;
    }
}

TEST_F(ProfileScreenTest, PushedPaletteRecoloursTheName) {
    auto screen = make(PictavoPalette::light(), QStringLiteral("Ada"));
    // Taken once and used for both grabs, which is right as long as a new palette does not move
    // the name.
    const QRect name = inScreen(screen->nameText(), screen.get());
    // The starting point: with no white in the name's area now, the white counted below must come
    // from the pushed palette.
    EXPECT_EQ(countNear(grabImage(*screen), name, Qt::white, 8), 0);
    screen->setPictavoPalette(PictavoPalette::dark());
    EXPECT_GT(countNear(grabImage(*screen), name, Qt::white, 8), 20);
}

TEST_F(ProfileScreenTest, EmptyNameShowsGuest) {
    auto screen = make(PictavoPalette::light(), QString());
    // The screen puts this word in place of an empty name; it does not become the name. The dialog
    // test below records an empty string and still reads Guest here.
    EXPECT_EQ(screen->nameText()->shownLines(), QStringList{QStringLiteral("Guest")});
}

TEST_F(ProfileScreenTest, LongNameIsCutWithAnEllipsisAndEditStaysUsable) {
    const QString longName =
        QStringLiteral("Maximilian Alexander Wolfgang Amadeus von Habsburg-Lothringen");
    auto screen = make(PictavoPalette::light(), longName, answering(std::string("Max")));
    const QStringList shown = screen->nameText()->shownLines();
    // An assertion that stops the test, because front() below needs a line to be there.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().endsWith(QChar(0x2026))) << shown.front().toStdString();
    EXPECT_LT(shown.front().size(), longName.size());

    // The edit button lies whole inside the card's inner area and answers a click.
    const QRect card = screen->card()->geometry().marginsRemoved(QMargins(32, 26, 32, 26));
    const QRect edit = inScreen(screen->editButton(), screen.get());
    EXPECT_TRUE(screen->editButton()->isVisible());
    EXPECT_TRUE(card.contains(edit)) << edit.x() << "," << edit.y();
    // childAt returns the topmost child at a point, so this also shows that the long name does not
    // lie over the button.
    EXPECT_EQ(screen->childAt(edit.center()), screen->editButton());
    QTest::mouseClick(screen->editButton(), Qt::LeftButton, {},
                      screen->editButton()->rect().center());
    // The question carries the whole name, not the shortened text on screen; otherwise a rename
    // would start from a name with an ellipsis in it.
    EXPECT_EQ(asks, std::vector<std::string>{longName.toStdString()});
    EXPECT_EQ(renames, std::vector<std::string>{"Max"});
    EXPECT_EQ(screen->nameText()->shownLines(), QStringList{QStringLiteral("Max")});
}

TEST_F(ProfileScreenTest, CancelledRenameChangesNothing) {
    auto screen = make(PictavoPalette::light(), QStringLiteral("Ada"), answering(std::nullopt));
    QTest::mouseClick(screen->editButton(), Qt::LeftButton, {},
                      screen->editButton()->rect().center());
    // The question was asked, so the missing rename below is due to the cancel and not to a click
    // that got lost.
    EXPECT_EQ(asks, std::vector<std::string>{"Ada"});
    EXPECT_TRUE(renames.empty());
    EXPECT_EQ(screen->displayName(), QStringLiteral("Ada"));
}

TEST_F(ProfileScreenTest, SpacesOnlyThroughTheDialogRenamesToEmptyAndShowsGuest) {
    // The dialog needs the screen as its window, but the asker has to exist before the screen
    // does. The lambda therefore holds a reference to this pointer, which is filled in before the
    // click that runs it.
    QWidget* window = nullptr;
    auto screen =
        make(PictavoPalette::dark(), QStringLiteral("Ada"), [&window](std::string current) {
            return showRenameDialog(*window, PictavoPalette::dark(), std::move(current));
        });
    window = screen.get();
    // Qt gives keyboard focus within the active window, and the dialog's field is typed into
    // below.
    QApplication::setActiveWindow(screen.get());
    QTest::mouseClick(screen->editButton(), Qt::LeftButton, {},
                      screen->editButton()->rect().center());
    auto* field = screen->findChild<NameField*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Ada"));
    // With the old name selected, the typed spaces replace it rather than being added to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("    "));
    QTest::keyClick(field, Qt::Key_Return);
    // The dialog's answer may need a few turns of the event loop to arrive. The limit of 20 turns
    // a lost answer into a failed check instead of a test that hangs.
    for (int i = 0; i < 20 && renames.empty(); ++i) {
        QCoreApplication::processEvents();
    }
    // The four spaces have become an empty string by the time onRename is called, so the owner
    // stores no blank name.
    EXPECT_EQ(renames, std::vector<std::string>{""});
    EXPECT_EQ(screen->nameText()->shownLines(), QStringList{QStringLiteral("Guest")});
}

TEST_F(ProfileScreenTest, SignInAndBackCallTheirActions) {
    auto screen = make(PictavoPalette::light(), QStringLiteral("Ada"));
    PillButton* signIn = screen->signInButton();
    // Aimed at the middle of the drawn pill, which need not be the middle of the button widget.
    QTest::mouseClick(signIn, Qt::LeftButton, {}, signIn->pillRect().center());
    EXPECT_EQ(calls, std::vector<std::string>{"signIn"});
    QTest::mouseClick(screen->backButton(), Qt::LeftButton, {},
                      screen->backButton()->rect().center());
    EXPECT_EQ(calls, (std::vector<std::string>{"signIn", "back"}));
    EXPECT_TRUE(renames.empty());
}

}  // namespace
}  // namespace pictavo
