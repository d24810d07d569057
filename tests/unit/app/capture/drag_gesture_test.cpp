/*
 * Feeds DragGesture a row of pointer positions and checks its whole state after each one. Every
 * case starts a new gesture pressed at (100, 100) with a threshold of 10, so only the steps within
 * a case build on each other.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/capture/drag_gesture.h"

namespace pictavo {
namespace {

TEST(DragGesture, TheThresholdTellsAClickFromADragWhichCountsFromThePress) {
    struct Step {
        QPointF at;
        bool drag;
        // Measured from the press, not from the step before: (104, 100) and then (108, 103) gives
        // (8, 3). That is 8 + 3 = 11, past the threshold, while (97, 104) gives only 3 + 4 = 7.
        QPointF travelled;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a wobble stays a click",
         {{{103, 100}, false, {3, 0}}, {{97, 104}, false, {-3, 4}}, {{100, 100}, false, {0, 0}}}},
        {"the threshold is a manhattan length, reached exactly",
         {{{106, 104}, true, {6, 4}}, {{150, 90}, true, {50, -10}}}},
        {"once a drag, always a drag, even back at the press",
         {{{95, 95}, true, {-5, -5}}, {{100, 100}, true, {0, 0}}}},
        {"the way under the threshold is part of the drag",
         {{{104, 100}, false, {4, 0}}, {{108, 103}, true, {8, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DragGesture gesture(QPointF(100, 100), 10);
        EXPECT_FALSE(gesture.isDrag());
        for (const Step& step : c.steps) {
            EXPECT_EQ(gesture.moveTo(step.at), step.drag);
            EXPECT_EQ(gesture.isDrag(), step.drag);
            EXPECT_EQ(gesture.travelled(), step.travelled);
            EXPECT_EQ(gesture.pressedAt(), QPointF(100, 100));
            EXPECT_EQ(gesture.at(), step.at);
        }
    }
}

}  // namespace
}  // namespace pictavo
