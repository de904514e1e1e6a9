// The UI link notices: activated link texts, screen anchors and the pointer popups that point at
// them speak through the game's notice family of links and pointers (ECM_Game100), raised on the
// global source: anchor-withdrawn 0x1000046F, link-activated 0x10000195, anchor-placed 0x100003B8,
// the close requests 0x100000D1 and 0x1000007F. A listener hears the notices it subscribed to; the
// registry's walk lets it unsubscribe itself (or another) while a notice is delivered. The
// family's numbers that travel as objects (the anchor's screen x, the value of 0x1000007F) are
// `NoticeNumberObject`s, or none. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/client/notice/ids/GameNoticeFamilies.h"

class UILinkNoticeListener : public ECM_Game100 {
public:
    ~UILinkNoticeListener() override;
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

    void RecvNotice_1000046F(std::uint32_t target) override { OnAnchorWithdrawn(target); }
    void RecvNotice_10000195(std::int32_t value) override { OnLinkActivated(static_cast<std::uint32_t>(value)); }
    void RecvNotice_100003B8(std::uint32_t side, NoticeObject* x, std::uint32_t y, std::uint32_t target) override;
    void RecvNotice_100000D1(std::uint32_t value) override { OnCloseRequest(value); }
    void RecvNotice_1000007F(NoticeObject* value) override;
};

namespace uilinknotice {

// Subscribes the listener to the given notices of the family, or to all five it has handlers for.
void AddListener(UILinkNoticeListener* listener);
void AddListener(UILinkNoticeListener* listener, std::initializer_list<std::uint32_t> notices);
void RemoveListener(UILinkNoticeListener* listener);

// Each answers whether any listener heard it.
bool FireAnchorWithdrawn(std::uint32_t target);
bool FireLinkActivated(std::uint32_t value);
bool FireAnchorPlaced(std::uint32_t side, std::int32_t x, std::int32_t y, std::uint32_t target);
bool FireCloseRequest(std::uint32_t value);
bool FireCloseOthers(std::uint32_t value);

} // namespace uilinknotice
