// GameDialogSlot: the one dialog a requester (a panel, a window) has open at a time. A new
// request first closes the slot's older dialog, so the player never answers a dialog whose
// answer nobody waits for; an answer counts only when it carries the slot's current request
// number. The slot's dialog closes when the slot goes. Main thread only.
#pragma once

#include <cstdint>

class PropertyCollection;
class UIMessageHandlerBase;

class GameDialogSlot {
public:
    GameDialogSlot() = default;
    GameDialogSlot(const GameDialogSlot&) = delete;
    GameDialogSlot& operator=(const GameDialogSlot&) = delete;
    ~GameDialogSlot();

    // The new request number (0 when the queue refused it).
    std::uint32_t Show(UIMessageHandlerBase* host, const PropertyCollection& request);
    // True once for the slot's current number; the slot is then empty. Any other number
    // (an older request, 0) is not the slot's answer.
    bool TakeAnswer(std::uint32_t request);
    void Close();
    std::uint32_t GetRequest() const { return m_request; }

private:
    std::uint32_t m_request = 0;
};
