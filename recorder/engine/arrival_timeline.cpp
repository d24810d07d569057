#include "recorder/engine/arrival_timeline.h"

namespace pictavo::recorder {

ArrivalTimeline::ArrivalTimeline(int sampleRate, Clock::duration window)
    : sampleRate_(sampleRate), window_(window) {}

ArrivalTimeline::Clock::time_point ArrivalTimeline::place(Clock::time_point arrival,
                                                          int64_t frames) {
    const Bound bound{arrival, arrival - lengthOf(counted_ + frames)};
    // A later arrival with an earlier start outdoes every bound before it for as long as they
    // would have stayed in the window.
    while (!bounds_.empty() && bounds_.back().countStart >= bound.countStart) {
        bounds_.pop_back();
    }
    bounds_.push_back(bound);
    while (bounds_.front().arrival < arrival - window_) {
        bounds_.pop_front();
    }
    const Clock::time_point firstSample = bounds_.front().countStart + lengthOf(counted_);
    counted_ += frames;
    return firstSample;
}

ArrivalTimeline::Clock::duration ArrivalTimeline::lengthOf(int64_t frames) const {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(frames * std::nano::den / sampleRate_));
}

}  // namespace pictavo::recorder
