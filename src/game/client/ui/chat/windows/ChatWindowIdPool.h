// The layout element ids a chat window may take: nine, so at most nine chat windows are open. An
// id is taken for a creation and given back when the window closes, and also when the creation
// fails (else nine failed creations would leave no id, and no chat window could ever open again).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class ChatWindowIdPool {
public:
    static constexpr std::array<std::uint32_t, 9> kIds = {0x1000031E, 0x10000320, 0x10000321, 0x10000322, 0x10000323,
                                                         0x10004090, 0x10004091, 0x10004092, 0x10004093};

    ChatWindowIdPool() : m_free(kIds.begin(), kIds.end()) {}

    // 0 takes the first free id; another id must be free. 0 when none can be taken.
    std::uint32_t Take(std::uint32_t id);
    // Appended unless already free.
    void GiveBack(std::uint32_t id);
    // The id of the last Take back in the place it was taken from (a creation that failed).
    void Untake(std::uint32_t id);
    bool IsFree(std::uint32_t id) const;
    const std::vector<std::uint32_t>& Free() const { return m_free; }

private:
    std::vector<std::uint32_t> m_free;
    std::size_t m_lastTaken = 0;
};
