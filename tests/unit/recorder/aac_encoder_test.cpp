#include "recorder/engine/aac_encoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace pictavo::recorder {
namespace {

// Without an edit list a player plays every decoded sample from the first packet's time, so the
// packets must start at 0 and run on without a gap or a repeated stamp; the warm-up then takes
// exactly the place of the frames before primingFrames().
TEST(AacEncoder, PacketsStartAtZeroAndFollowEachOther) {
    AacEncoder encoder;
    ASSERT_GT(encoder.primingFrames(), 0);
    std::vector<int64_t> stamps;
    std::vector<int64_t> lengths;
    const PacketSink sink = [&](AVPacket& packet) {
        stamps.push_back(packet.pts);
        lengths.push_back(packet.duration);
    };
    const std::vector<float> fed(4800 * AacEncoder::kChannels, 0.25f);
    encoder.encode(fed, sink);
    encoder.flush(sink);

    ASSERT_FALSE(stamps.empty());
    EXPECT_EQ(stamps.front(), 0);
    for (size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_EQ(stamps[i], stamps[i - 1] + lengths[i - 1]) << "packet " << i;
    }
    // Every sample fed is in the file after the warm-up.
    EXPECT_GE(stamps.back() + lengths.back(), encoder.primingFrames() + 4800);
}

}  // namespace
}  // namespace pictavo::recorder
