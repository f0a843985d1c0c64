#pragma once
// A worker line and link protocol wired to a simulated register.
#include <gtest/gtest.h>
#include <string>

#include "fake_world.h"
#include "transfer_worker/link/link_protocol.h"
#include "transfer_worker/link/worker_line.h"

namespace transfer_worker::link::testing {

inline constexpr std::uint32_t PeerWindow = 0x1234;

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture() { world.state.manage.peerWindow = PeerWindow; }

    // Brings the line up in mode (0 half duplex, else full duplex).
    void bringUp(int mode = 1)
    {
        world.peer.fullDuplex = mode != 0;
        ASSERT_EQ(line.openLine({mode, 0, 1}, 0), 0u);
    }

    static std::string text(unsigned char byte) { return std::string(1, static_cast<char>(byte)); }

    FakeWorld world;
    WorkerLine line {world.state, world.clock, world.host};
    LinkProtocol link {line};
};

} // namespace transfer_worker::link::testing
