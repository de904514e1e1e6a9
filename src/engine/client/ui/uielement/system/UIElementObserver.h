// UIElementObserver: an object that takes the messages of elements it is not an ancestor of,
// the manager's subscription messages and its update-request callbacks. Every element is
// one. Observer and element keep each other's sets, so either may be destroyed first: the
// observer's destructor leaves every element it observes and drops its registrations with
// the manager (and makes the input manager forget it).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"

class UIElement;

class UIElementObserver {
public:
    UIElementObserver() = default;
    UIElementObserver(const UIElementObserver&) = delete;
    UIElementObserver& operator=(const UIElementObserver&) = delete;
    virtual ~UIElementObserver();

    virtual void ObserverNotify1(std::uint32_t, std::uint32_t, std::uint32_t) {}
    virtual void ObserverNotify2(std::uint32_t, std::uint32_t, std::uint32_t) {}
    virtual int ObserverQuery(std::uint32_t, std::uint32_t) { return 0; }
    virtual int HandleMessage(UIMessage& message);
    virtual int HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type,
                                        std::uintptr_t param1);
    virtual void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument);

    std::uint32_t GetLastSequence() const { return m_lastSequence; }
    void SetLastSequence(std::uint32_t sequence) { m_lastSequence = sequence; }
    const std::vector<UIElement*>& GetObservedElements() const { return m_observed; }

protected:
    // Leaves every observed element and drops the manager's registrations now; derived
    // destructors that must stop callbacks before their own fields go call it first.
    void DetachObserver();

private:
    friend class UIElement;
    std::vector<UIElement*> m_observed;
    std::uint32_t m_lastSequence = 0;
    bool m_detached = false;
};
