#pragma once

#include <chrono>

namespace pictavo::recorder {

// Decides which frames start a group of pictures. The encoder's own interval counts frames, and
// frames go missing when the machine falls behind, so key frames are placed by time instead: a
// frame is a key frame when its time reaches the next point of a fixed grid.
class KeyframeSchedule {
public:
    // An interval below one second is taken as one second.
    explicit KeyframeSchedule(std::chrono::seconds interval);

    // Frames must come in time order. The first frame is always a key frame.
    bool isKeyframe(std::chrono::microseconds frameTime);

private:
    std::chrono::microseconds interval_;
    std::chrono::microseconds next_{0};
};

}  // namespace pictavo::recorder
