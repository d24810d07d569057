#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <map>

#include "app/components/base/look_component.h"
#include "app/controller/view_host.h"

namespace pictavo {
namespace {

// A screen that remembers what its owner pushed into it.
class ProbeScreen : public QWidget, public LookComponent {
public:
    explicit ProbeScreen(const PictavoPalette& palette) : palette_(palette) {}

    void setPictavoPalette(const PictavoPalette& palette) override { palette_ = palette; }
    const PictavoPalette& pictavoPalette() const override { return palette_; }
    void setAnimationsEnabled(bool enabled) override { animations = enabled; }

    bool animations = false;
    int refreshes = 0;

private:
    PictavoPalette palette_;
};

// A host whose every view builds a ProbeScreen, counting builds by view.
struct ProbeHost {
    ProbeHost() {
        for (const View view : {View::home, View::about, View::help}) {
            host.setFactory(view, [this, view](const PictavoPalette& palette) {
                ++builds[view];
                auto screen = std::make_unique<ProbeScreen>(palette);
                ProbeScreen* const probe = screen.get();
                return ViewScreen{std::move(screen), [probe] { ++probe->refreshes; }};
            });
        }
    }

    ProbeScreen* shown() const { return dynamic_cast<ProbeScreen*>(host.screen()); }

    ViewHost host;
    std::map<View, int> builds;
};

void deleteLaterNow() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ViewHostTest, ShowingTheShownViewAgainRefreshesItInsteadOfBuildingIt) {
    ProbeHost probe;
    probe.host.show(View::home, false);
    ProbeScreen* const first = probe.shown();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->refreshes, 0);

    probe.host.show(View::home, false);
    probe.host.show(View::home, true);
    EXPECT_EQ(probe.shown(), first);
    EXPECT_EQ(first->refreshes, 2);
    EXPECT_EQ(probe.builds[View::home], 1);

    // Away and back builds afresh: a screen only refreshes while it is the one shown.
    probe.host.show(View::about, true);
    probe.host.show(View::home, true);
    EXPECT_EQ(probe.builds[View::home], 2);
    EXPECT_EQ(probe.builds[View::about], 1);
    EXPECT_EQ(probe.shown()->refreshes, 0);
}

TEST(ViewHostTest, ANewViewReplacesTheScreenAndTheOldOneGoesOnceItsHandlerHasReturned) {
    ProbeHost probe;
    probe.host.show(View::home, true);
    const QPointer<QWidget> old = probe.host.screen();
    probe.host.show(View::help, true);

    // Still there for the event handler that may have asked for the change, but out of sight.
    ASSERT_FALSE(old.isNull());
    EXPECT_FALSE(old->isVisibleTo(&probe.host.widget()));
    EXPECT_EQ(probe.host.widget().layout()->indexOf(old), -1);
    EXPECT_NE(probe.host.widget().layout()->indexOf(probe.host.screen()), -1);
    deleteLaterNow();
    EXPECT_TRUE(old.isNull());
    EXPECT_NE(probe.shown(), nullptr);
}

TEST(ViewHostTest, PaletteAndAnimationsReachTheShownScreenOnEveryShow) {
    ProbeHost probe;
    probe.host.setPalette(PictavoPalette::dark());
    probe.host.show(View::home, true);
    ProbeScreen* const screen = probe.shown();
    EXPECT_EQ(screen->pictavoPalette(), PictavoPalette::dark());
    EXPECT_TRUE(screen->animations);

    probe.host.setPalette(PictavoPalette::light());
    EXPECT_EQ(screen->pictavoPalette(), PictavoPalette::dark());  // only at the next show
    probe.host.show(View::home, false);
    EXPECT_EQ(screen->pictavoPalette(), PictavoPalette::light());
    EXPECT_FALSE(screen->animations);

    // A new screen is built in the current palette and starts with the animations asked for.
    probe.host.show(View::about, false);
    EXPECT_EQ(probe.shown()->pictavoPalette(), PictavoPalette::light());
    EXPECT_FALSE(probe.shown()->animations);
}

TEST(ViewHostTest, AViewWithoutAFactoryShowsAnEmptyScreen) {
    ProbeHost probe;
    probe.host.show(View::home, true);
    probe.host.show(View::profile, true);
    ASSERT_NE(probe.host.screen(), nullptr);
    EXPECT_EQ(probe.shown(), nullptr);
    EXPECT_TRUE(probe.host.screen()->children().isEmpty());
}

}  // namespace
}  // namespace pictavo
