/*
 * Keeps one process-wide list of listener pointers and sends each notice through Deliver, which
 * the Fire functions call with a lambda naming the handler to run. Registration and removal edit
 * the same list that delivery copies, so handlers may change it while a notice is under way.
 */
#include "game/client/ui/elements/base/UILinkNoticeFamily.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<UILinkNoticeListener*>& Listeners()
{
    static std::vector<UILinkNoticeListener*> listeners;
    return listeners;
}

bool IsRegistered(UILinkNoticeListener* listener)
{
    // Compares addresses without dereferencing them, so Deliver can ask about a listener that has
    // already been destroyed.
    const auto& listeners = Listeners();
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

// Delivers to a copy of the list, skipping any listener that left meanwhile, so a listener may
// unregister (or be destroyed) from inside its own handler.
template <typename Call> bool Deliver(Call call)
{
    // A listener added by a handler is missing from this copy and first hears the next notice.
    const std::vector<UILinkNoticeListener*> snapshot = Listeners();
    bool heard = false;
    for (UILinkNoticeListener* listener : snapshot) {
        if (!IsRegistered(listener)) continue;
        call(*listener);
        // Set after a handler has run, so a notice with no listeners answers false.
        heard = true;
    }
    return heard;
}

} // namespace

UILinkNoticeListener::~UILinkNoticeListener()
{
    // The list does not own its listeners; leaving it here keeps it from holding a dangling
    // pointer.
    uilinknotice::RemoveListener(this);
}

namespace uilinknotice {

void AddListener(UILinkNoticeListener* listener)
{
    // The duplicate check means a listener added twice is still called once per notice.
    if (listener != nullptr && !IsRegistered(listener)) Listeners().push_back(listener);
}

void RemoveListener(UILinkNoticeListener* listener)
{
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

std::size_t ListenerCount()
{
    return Listeners().size();
}

bool FireAnchorWithdrawn(std::uint32_t target)
{
    return Deliver([&](UILinkNoticeListener& l) { l.OnAnchorWithdrawn(target); });
}

bool FireLinkActivated(std::uint32_t value)
{
    return Deliver([&](UILinkNoticeListener& l) { l.OnLinkActivated(value); });
}

bool FireAnchorPlaced(std::uint32_t side, std::int32_t x, std::int32_t y, std::uint32_t target)
{
    return Deliver([&](UILinkNoticeListener& l) { l.OnAnchorPlaced(side, x, y, target); });
}

bool FireCloseRequest(std::uint32_t value)
{
    return Deliver([&](UILinkNoticeListener& l) { l.OnCloseRequest(value); });
}

bool FireCloseOthers(std::uint32_t value)
{
    return Deliver([&](UILinkNoticeListener& l) { l.OnCloseOthers(value); });
}

} // namespace uilinknotice
