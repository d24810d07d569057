#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QStyleHints>
#include <QTest>

#include "app/annotation/annotation_painter.h"
#include "app/capture/inline_text_field.h"
#include "unit/app/capture/overlay_fixture.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::countNear;
using look_test::grabImage;

const QColor kTextColor = QColor::fromRgba(0xFFFF1F1F);  // the overlay's first colour

QImage grey() {
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x80, 0x80, 0x80));
    return image;
}

class CaptureOverlayTextTest : public app_test::OverlayFixture {
protected:
    // A selection of (100, 100)-(400, 300) and the text tool clicked at `at`.
    void typeAt(QPoint at) {
        open(grey());
        select({100, 100}, {400, 300});
        screen->toolbarActions().chooseTool(AnnotationTool::text);
        click(at);
        runFrame();
        ASSERT_NE(screen->textField(), nullptr);
        ASSERT_TRUE(screen->textField()->hasFocus());
    }
    // Where the field is on the overlay.
    QRect fieldOnScreen() const {
        InlineTextField* field = screen->textField();
        return QRect(field->mapTo(screen.get(), QPoint(0, 0)), field->size());
    }
};

TEST_F(CaptureOverlayTextTest, TheCaretIsTwoPixelsOfTheTextsColourAndBlinks) {
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flash = hints->cursorFlashTime();
    hints->setCursorFlashTime(300);
    typeAt({150, 150});
    // Nothing typed yet: every pixel of the text's colour in the field is the caret.
    bool shown = false;
    bool hidden = false;
    for (int i = 0; i < 16 && !(shown && hidden); ++i) {
        const QImage frame = grabImage(*screen);
        const QRect area = fieldOnScreen().adjusted(-2, -2, 2, 2);
        const int caret = countNear(frame, area, kTextColor, 24);
        if (caret == 0) {
            hidden = true;
        } else {
            shown = true;
            const int height = screen->textField()->fontMetrics().height();
            // Two columns as tall as a line, more or less the line's leading.
            EXPECT_GE(caret, 2 * (height - 6));
            EXPECT_LE(caret, 2 * (height + 2));
            int columns = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                columns +=
                    countNear(frame, QRect(x, area.top(), 1, area.height()), kTextColor, 24) > 0;
            }
            EXPECT_EQ(columns, 2);
        }
        QTest::qWait(40);
    }
    hints->setCursorFlashTime(flash);
    EXPECT_TRUE(shown) << "no caret";
    EXPECT_TRUE(hidden) << "the caret does not blink";
}

TEST_F(CaptureOverlayTextTest, AContextMenuOrAnotherWindowLeavesTheTextBeingTyped) {
    typeAt({150, 150});
    InlineTextField* field = screen->textField();
    QTest::keyClicks(field, "ab");
    {
        QMenu menu;  // not the field's: a wrong commit would take it along
        menu.addAction(QStringLiteral("Paste"));
        menu.popup(field->mapToGlobal(QPoint(5, 5)));
        QTest::qWait(20);
        ASSERT_TRUE(menu.isVisible());
        menu.close();
        QTest::qWait(20);
    }
    ASSERT_TRUE(screen->isEditingText());
    ASSERT_EQ(screen->textField(), field);
    QTest::keyClicks(field, "c");

    QApplication::setActiveWindow(nullptr);
    QTest::qWait(20);
    EXPECT_TRUE(screen->isEditingText());
    QApplication::setActiveWindow(screen.get());
    QTest::qWait(20);
    ASSERT_TRUE(screen->isEditingText());
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "d");
    EXPECT_TRUE(screen->editor().annotations().empty());

    click({350, 250});  // a press elsewhere still commits
    runFrame();
    ASSERT_EQ(screen->editor().annotations().size(), 1u);
    EXPECT_EQ(std::get<TextAnnotation>(*screen->editor().annotations()[0]).text, "abcd");
}

TEST_F(CaptureOverlayTextTest, TextWrapsAtTheSelectionsEdgeAndIsCommittedAsItShowed) {
    typeAt({300, 150});  // 100 px of room to the selection's right edge
    const QString words = QStringLiteral("one two three four five six");
    QTest::keyClicks(screen->textField(), words);
    // The field stays inside the selection, clear of the toolbar right of it.
    EXPECT_LE(fieldOnScreen().right(), 400);
    EXPECT_FALSE(fieldOnScreen().intersects(screen->toolbar()->barRect()));
    const QString shown = screen->textField()->shownText();
    screen->setFocus();
    runFrame();
    ASSERT_EQ(screen->editor().annotations().size(), 1u);
    const auto& text = std::get<TextAnnotation>(*screen->editor().annotations()[0]);
    EXPECT_EQ(text.text, shown);
    EXPECT_GE(text.text.count(QLatin1Char('\n')), 2);
    EXPECT_EQ(QString(text.text).replace(QLatin1Char('\n'), QLatin1Char(' ')), words);
    // Painted bold, each line still fits the room it was typed in.
    EXPECT_LE(AnnotationPainter::textSize(text).width(), 100.5);

    // Drawn as committed: red inside the selection, none right of it.
    const QImage shot = grabImage(*screen);
    EXPECT_GT(countNear(shot, QRect(300, 150, 100, 100), kTextColor, 40), 30);
    EXPECT_EQ(countNear(shot, QRect(401, 140, 8, 160), kTextColor, 40), 0);
}

TEST_F(CaptureOverlayTextTest, LinesTypedBelowTheSelectionAreNotShownAsTheyWouldBeCut) {
    typeAt({150, 280});
    QTest::keyClicks(screen->textField(), "top");
    for (const char* line : {"second", "third", "fourth"}) {
        QTest::keyClick(screen->textField(), Qt::Key_Return);
        QTest::keyClicks(screen->textField(), line);
    }
    ASSERT_GT(fieldOnScreen().bottom(), 320);  // the field itself runs on below
    const QImage typing = grabImage(*screen);
    EXPECT_GT(countNear(typing, QRect(150, 280, 100, 20), kTextColor, 40), 5);
    EXPECT_EQ(countNear(typing, QRect(140, 301, 200, 120), kTextColor, 60), 0);
}

}  // namespace
}  // namespace pictavo
