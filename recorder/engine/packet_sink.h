#pragma once

#include <functional>

extern "C" {
#include <libavcodec/packet.h>
}

namespace pictavo::recorder {

// Where an encoder hands each packet it produced. The packet's time stamps are in the time base
// of the encoder's context; the receiver may take its data (av_packet_move_ref).
using PacketSink = std::function<void(AVPacket& packet)>;

}  // namespace pictavo::recorder
