/*
 * Checks what the themed base does when it is given a palette: store it, call the paletteChanged()
 * hook and repaint, but only if the palette differs from the one it has. Probe counts hooks and
 * paints for the first two tests. The last one pushes a palette from a plain root down through a
 * Probe to a RoleLabel.
 */
#include <vector>

#include <QFont>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/base/role_label.h"
#include "app/components/base/themed.h"

namespace pictavo {
namespace {

// A themed widget that records what the base does for it.
class Probe : public ThemedWidget {
public:
    using ThemedWidget::ThemedWidget;

    int hooks = 0;
    int paints = 0;
    std::vector<PictavoPalette> seenInHook;

protected:
    // Reads the palette back through the getter, so the record shows whether the new one was
    // already stored when the hook ran.
    void paletteChanged() override {
        ++hooks;
        seenInHook.push_back(pictavoPalette());
    }
    void paintEvent(QPaintEvent*) override { ++paints; }
};

const PictavoPalette kLight = PictavoPalette::light();
const PictavoPalette kDark = PictavoPalette::dark();
const PictavoPalette kHalfway = PictavoPalette::lerp(kLight, kDark, 0.5);

TEST(ThemedWidget, RestylesOncePerRealChangeWithTheNewPaletteAlreadyStored) {
    struct Case {
        const char* name;
        PictavoPalette start;
        std::vector<PictavoPalette> pushes;
        // The palettes the hook should see, in order; its length is also the expected number of
        // hook calls. Constructing the widget counts for nothing, as the first case expects no
        // call.
        std::vector<PictavoPalette> restyledWith;
    };
    const Case cases[] = {
        {"the same palette again", kLight, {kLight}, {}},
        {"a new variant", kLight, {kDark}, {kDark}},
        {"the same new variant twice", kLight, {kDark, kDark}, {kDark}},
        {"there and back", kLight, {kDark, kLight}, {kDark, kLight}},
        {"a theme switch's in-between step",
         kDark,
         {kHalfway, kHalfway, kLight},
         {kHalfway, kLight}},
    };
    for (const Case& c : cases) {
        Probe probe(c.start);
        EXPECT_EQ(probe.pictavoPalette(), c.start) << c.name;
        for (const PictavoPalette& palette : c.pushes) {
            probe.setPictavoPalette(palette);
        }
        // Every case needs at least one push, since the last one is what must remain.
        EXPECT_EQ(probe.pictavoPalette(), c.pushes.back()) << c.name;
        EXPECT_EQ(probe.hooks, static_cast<int>(c.restyledWith.size())) << c.name;
        EXPECT_EQ(probe.seenInHook, c.restyledWith) << c.name;
    }
}

TEST(ThemedWidget, RepaintsOnlyWhenThePaletteChanged) {
    Probe probe(kLight);
    probe.resize(40, 20);
    probe.show();
    // Showing the window paints it too, so those paints must be over before the count is set back
    // to 0.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.paints > 0; }, 2000));
    // Let any late exposure settle before counting.
    QTest::qWait(50);
    probe.paints = 0;

    probe.setPictavoPalette(kLight);
    // A repaint is only delivered by the event loop, so a wrong one needs this time to show up.
    QTest::qWait(50);
    EXPECT_EQ(probe.paints, 0) << "an unchanged palette must not cost a repaint";

    probe.setPictavoPalette(kDark);
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.paints > 0; }, 2000));
}

TEST(ThemedWidget, PaletteWalkReachesThemedWidgetsOfEveryQtBase) {
    QWidget root;
    auto* plain = new Probe(kLight, &root);
    // The label sits inside the Probe, so the walk must go on below a themed widget.
    auto* label =
        new RoleLabel(kLight, QStringLiteral("Shortcut"), PaletteRole::accent, QFont(), plain);
    // The label keeps its colour in a style sheet, which must be written again for the new
    // palette; a stored palette alone would leave the old colour showing.
    const auto colourRule = [](const PictavoPalette& palette) {
        return QStringLiteral("color: %1;").arg(palette.accent().name(QColor::HexArgb));
    };
    EXPECT_EQ(label->styleSheet(), colourRule(kLight)) << "styled from the start";

    applyPictavoPalette(&root, kDark);
    EXPECT_EQ(plain->pictavoPalette(), kDark);
    EXPECT_EQ(plain->hooks, 1);
    EXPECT_EQ(label->pictavoPalette(), kDark);
    EXPECT_EQ(label->styleSheet(), colourRule(kDark));
}

}  // namespace
}  // namespace pictavo
