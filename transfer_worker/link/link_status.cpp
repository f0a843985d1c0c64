/*
 * Maps a link status word to a run result, first by its exact small values, then by its high byte.
 */
#include "transfer_worker/link/link_status.h"

#include "transfer_worker/core/result_codes.h"

namespace transfer_worker::link {

int mapLinkError(LinkStatus status)
{
    switch (status) {
    case link_status::Done: return result::Success;
    case link_status::Eot: return result::RegisterEnded;
    case link_status::NoAnswer: return result::NoAnswer;
    default: break;
    }
    // All other values are classed by status >> 8. Both 0x0500 and 0x05FF give CtsMissing, while 3
    // (ACK) shifts to 0 and falls to OtherLinkStatus.
    switch (status >> 8) {
    case 0x01: return result::LineDown;
    case 0x02: return result::LinkStatus2;
    case 0x03: return result::LinkStatus3;
    case 0x04: return result::CarrierStayed;
    case 0x05: return result::CtsMissing;
    case 0x10: return result::StopRequest;
    default: return result::OtherLinkStatus;
    }
}

} // namespace transfer_worker::link
