/*
 * Turns a pseudo-terminal's slave path into the name of a shared block, and reads and changes the
 * block's two 32-bit words of line bits. create and open both derive the name and map 8 bytes. The
 * getters and setters then use atomic_ref on the mapped words, so two processes sharing the block
 * see each change whole without a lock.
 */
#include "platform/virtual_lines.h"

#include <atomic>
#include <bit>
#include <cerrno>

namespace platform {
namespace {

// The mapped words are used as native integers, so native order must match the little-endian
// layout of the block.
static_assert(std::endian::native == std::endian::little, "the block's words are little-endian");

constexpr std::size_t BlockSize = 8;

void changeBits(std::uint32_t* word, std::uint32_t bits, bool on)
{
    // fetch_or sets only the given bits and fetch_and with their complement clears only them, so a
    // concurrent change to other bits of the word is not lost.
    std::atomic_ref<std::uint32_t> value(*word);
    if (on)
        value.fetch_or(bits);
    else
        value.fetch_and(~bits);
}

} // namespace

std::string virtualLinesName(const std::filesystem::path& slaveDevice)
{
    // Normalising folds "." and "..": "/dev/pts/./7" becomes "/dev/pts/7", while "/dev/../etc"
    // becomes "/etc" and fails the prefix check.
    const std::string path = slaveDevice.lexically_normal().string();
    const std::string prefix = "/dev/";
    // "/dev/" itself, and any path not below it, gives an empty name, which both create and open
    // refuse with EINVAL.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
        return {};
    // For "/dev/pts/7" this is "pts/7", which becomes "pts-7" and then "lines.pts-7".
    std::string name = path.substr(prefix.size());
    for (char& c : name)
        if (c == '/')
            c = '-';
    return "lines." + name;
}

Result<VirtualLines> VirtualLines::create(const std::filesystem::path& slaveDevice)
{
    const std::string name = virtualLinesName(slaveDevice);
    if (name.empty())
        return Error{EINVAL, slaveDevice.string() + " is not a device path", EINVAL};
    auto block = SharedMemory::create(name, BlockSize);
    if (!block)
        return block.error();
    return VirtualLines(std::move(*block));
}

Result<VirtualLines> VirtualLines::open(const std::filesystem::path& slaveDevice)
{
    const std::string name = virtualLinesName(slaveDevice);
    if (name.empty())
        return Error{EINVAL, slaveDevice.string() + " is not a device path", EINVAL};
    auto block = SharedMemory::open(name, BlockSize, ENOENT);
    if (!block)
        return block.error();
    return VirtualLines(std::move(*block));
}

std::uint32_t* VirtualLines::word(int index) const
{
    // index is 0 or 1 at its callers, i.e. byte offset 0 or 4 of the 8-byte block.
    return reinterpret_cast<std::uint32_t*>(m_block.data()) + index;
}

std::uint32_t VirtualLines::userLines() const
{
    return std::atomic_ref<std::uint32_t>(*word(0)).load();
}

void VirtualLines::setUserLines(std::uint32_t bits, bool on)
{
    changeBits(word(0), bits, on);
}

std::uint32_t VirtualLines::simulatorLines() const
{
    return std::atomic_ref<std::uint32_t>(*word(1)).load();
}

void VirtualLines::setSimulatorLines(std::uint32_t bits, bool on)
{
    changeBits(word(1), bits, on);
}

} // namespace platform
