// The UI link notice family: activated link texts, screen anchors and the pointer popups that
// point at them speak through it. A listener hears every notice fired while it is registered;
// one that unregisters itself (or another) while a notice is delivered is not called again for
// it. The family is process-wide and main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class UILinkNoticeListener {
public:
    virtual ~UILinkNoticeListener();
    // First: the anchor that pointed for the target withdrew.
    virtual void OnAnchorWithdrawn(std::uint32_t /*target*/) {}
    // Second: a link was activated with this value.
    virtual void OnLinkActivated(std::uint32_t /*value*/) {}
    // Third: an anchor for the target stands at the screen point, to be pointed at from its side
    // (1 to 4).
    virtual void OnAnchorPlaced(std::uint32_t /*side*/, std::int32_t /*x*/, std::int32_t /*y*/, std::uint32_t /*target*/)
    {
    }
    // Fourth and sixth: close requests of other senders.
    virtual void OnCloseRequest(std::uint32_t /*value*/) {}
    virtual void OnCloseOthers(std::uint32_t /*value*/) {}
};

namespace uilinknotice {

void AddListener(UILinkNoticeListener* listener);
void RemoveListener(UILinkNoticeListener* listener);
std::size_t ListenerCount();

// Each answers whether any listener heard it.
bool FireAnchorWithdrawn(std::uint32_t target);
bool FireLinkActivated(std::uint32_t value);
bool FireAnchorPlaced(std::uint32_t side, std::int32_t x, std::int32_t y, std::uint32_t target);
bool FireCloseRequest(std::uint32_t value);
bool FireCloseOthers(std::uint32_t value);

} // namespace uilinknotice
