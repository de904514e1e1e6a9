/*
 * Takes an observer out of the manager, the observed elements and the input services once only,
 * and supplies default callbacks that handle nothing.
 */
#include "engine/client/ui/uielement/system/UIElementObserver.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"

UIElementObserver::~UIElementObserver() { DetachObserver(); }

void UIElementObserver::DetachObserver()
{
    // A derived destructor may have detached already; the base destructor's call then does
    // nothing.
    if (m_detached) return;
    m_detached = true;
    UIElementManager* manager = GetUIElementManager();
    // The manager can be gone before its observers, so each use tests for null.
    if (manager != nullptr) manager->DropObserver(this);
    // Copy: each removal edits m_observed.
    const std::vector<UIElement*> observed = m_observed;
    for (UIElement* element : observed) element->RemoveObserver(this);
    m_observed.clear();
    if (manager != nullptr && manager->GetInputServices() != nullptr) manager->GetInputServices()->ForgetOwner(this);
}

int UIElementObserver::HandleMessage(UIMessage&) { return kUINotHandled; }

int UIElementObserver::HandleSubscribedMessage(UIElementID, UIElement*, std::uint32_t, std::uintptr_t)
{
    return kUINotHandled;
}

void UIElementObserver::OnUpdateRequest(std::uint32_t, std::uintptr_t) {}
