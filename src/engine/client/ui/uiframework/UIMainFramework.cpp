/*
 * Implements the tree of message handlers through which the game reaches the UI, and thin helpers
 * over the element manager. Messages go from a node to its children, while requests to create or
 * destroy elements climb from handler to host until a framework carries them out. The framework
 * lists and observes the root elements it made, and destroys only those. Shown and suspended are
 * separate flags, so a suspended branch can come back as it was. Input registration and the
 * exclusive mode go through a replaceable services object.
 */
#include "engine/client/ui/uiframework/UIMainFramework.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"

namespace {

// Both are set up so that g_services is never null: it starts at the default object, and a null
// argument to the setter brings it back there. An installed object is not owned and must outlive
// its use.
UIFrameworkServices g_defaultServices;
UIFrameworkServices* g_services = &g_defaultServices;

} // namespace

void SetUIFrameworkServices(UIFrameworkServices* services)
{
    g_services = services != nullptr ? services : &g_defaultServices;
}

UIFrameworkServices& GetUIFrameworkServices()
{
    return *g_services;
}

// ---------------------------------------------------------------- the tree

UIMessageHandlerBase::~UIMessageHandlerBase()
{
    DetachObserver();
}

int UIMessageHandlerBase::HandleMessage(UIMessage& message)
{
    int result = kUINotHandled;
    // A child may leave the tree while it handles the message: walk a copy.
    const std::vector<UIMessageHandlerBase*> children = m_children;
    // Children are asked from the last in the list to the first, and kUIHandledStop ends the walk
    // at once. Otherwise the last answer that was not kUINotHandled is returned, so an early
    // child's answer can be replaced by a later one's.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // A child removed by an earlier handler is skipped. The check compares only pointers, so
        // it does not touch a child that has been deleted.
        if (IndexOfChild(*it) < 0) continue;
        const int answer = (*it)->HandleMessage(message);
        if (answer == kUIHandledStop) return kUIHandledStop;
        if (answer != kUINotHandled) result = answer;
    }
    return result;
}

void UIMessageHandlerBase::StoreShown(bool shown)
{
    // While a suspendable node is suspended its shown flag is frozen, which preserves the value to
    // return to.
    if (!(m_suspendable && m_suspended)) m_shown = shown;
}

void UIMessageHandlerBase::SetState(bool shown)
{
    StoreShown(shown);
    const std::vector<UIMessageHandlerBase*> children = m_children;
    // Each child is given its own flag again, not the parent's new one, so hiding a parent does
    // not overwrite what its children remember. A suspended child is passed false, which
    // StoreShown ignores.
    for (UIMessageHandlerBase* child : children)
        child->SetState(child->m_suspendable && child->m_suspended ? false : child->m_shown);
}

void UIMessageHandlerBase::SetStateTree(bool shown)
{
    StoreShown(shown);
    // Here the children do take over this node's state, unlike in SetState. A suspended
    // suspendable child still keeps its stored flag.
    const bool mine = BaseIsShown();
    const std::vector<UIMessageHandlerBase*> children = m_children;
    for (UIMessageHandlerBase* child : children)
        child->SetStateTree(mine);
}

bool UIMessageHandlerBase::IsShown() const
{
    return BaseIsShown();
}

void UIMessageHandlerBase::SetSuspended(bool suspended)
{
    // The flag must change before SetState runs. On suspending, StoreShown then drops the false
    // passed below and m_shown survives; on resuming, it accepts that same m_shown back. A node
    // shown before the suspension is therefore shown after it, and a hidden one stays hidden.
    m_suspended = suspended;
    const std::vector<UIMessageHandlerBase*> children = m_children;
    for (UIMessageHandlerBase* child : children)
        child->SetSuspended(suspended);
    SetState(m_suspendable && suspended ? false : m_shown);
    // Each node of the branch makes this call with the same value, the children before their
    // parent.
    SetUIVisible(!suspended);
}

void UIMessageHandlerBase::AddChild(UIMessageHandlerBase* child)
{
    // Null and a child already in the list are ignored, so one RemoveChild is enough to take a
    // child out.
    if (child == nullptr || IndexOfChild(child) >= 0) return;
    m_children.push_back(child);
}

void UIMessageHandlerBase::RemoveChild(UIMessageHandlerBase* child)
{
    // Removal does not keep the order: taking b out of a, b, c, d leaves a, d, c. As messages go
    // to the last child first, c is now asked before d.
    const std::int32_t index = IndexOfChild(child);
    if (index < 0) return;
    // The last child takes the freed place.
    m_children[static_cast<std::size_t>(index)] = m_children.back();
    m_children.pop_back();
}

std::int32_t UIMessageHandlerBase::IndexOfChild(const UIMessageHandlerBase* child) const
{
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    return it == m_children.end() ? -1 : static_cast<std::int32_t>(it - m_children.begin());
}

bool UIMessageHandlerBase::RegisterInput()
{
    // Both calls are made before the results are joined, so that success with the first map does
    // not skip the second. True means that at least one succeeded.
    const bool a = GetUIFrameworkServices().RegisterInput(this, kInputMapA);
    const bool b = GetUIFrameworkServices().RegisterInput(this, kInputMapB);
    return a || b;
}

bool UIMessageHandlerBase::UnregisterInput()
{
    const bool a = GetUIFrameworkServices().UnregisterInput(this, kInputMapA);
    const bool b = GetUIFrameworkServices().UnregisterInput(this, kInputMapB);
    return a || b;
}

std::size_t CountHiddenBySuspension(const UIMessageHandlerBase& node)
{
    std::size_t count = 0;
    for (const UIMessageHandlerBase* child : node.GetChildren()) {
        // Counts descendants that are suspended but whose stored flag still says shown, which are
        // those that resuming would bring back. The starting node itself is not counted.
        if (child->IsSuspendable() && child->IsSuspended() && child->GetShownByte()) ++count;
        count += CountHiddenBySuspension(*child);
    }
    return count;
}

// ---------------------------------------------------------------- handlers with a host

UIMessageHandler::UIMessageHandler(UIMessageHandlerBase* host) : m_host(host)
{
    // The handler enters its host's list here and leaves it in the destructor, so a host must
    // outlive its handlers.
    if (m_host != nullptr) m_host->AddChild(this);
}

UIMessageHandler::~UIMessageHandler()
{
    if (m_host != nullptr) m_host->RemoveChild(this);
}

UIElement* UIMessageHandler::CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    return m_host != nullptr ? m_host->CreateElementFromMappedLayout(layoutKey, id) : nullptr;
}

UIElement* UIMessageHandler::CreateElementFromLayout(DID layout, UIElementID id)
{
    return m_host != nullptr ? m_host->CreateElementFromLayout(layout, id) : nullptr;
}

int UIMessageHandler::DestroyElement(UIElement*& slot)
{
    return m_host != nullptr ? m_host->DestroyElement(slot) : 0;
}

bool UIMessageHandler::IsShown() const
{
    // A handler is shown only if its whole chain of hosts is; one without a host never is.
    return m_host != nullptr && BaseIsShown() && m_host->IsShown();
}

// ---------------------------------------------------------------- the framework

UIMainFramework::~UIMainFramework()
{
    // The elements belong to their owners, who release them through DestroyElement.
    DetachObserver();
    m_elements.clear();
}

UIElement* UIMainFramework::CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    // The result of the lookup call is not used, so the preset InvalidDID is what reveals a key
    // without a layout.
    DID layout = InvalidDID;
    LookupMappedDID(layout, layoutKey, kLayoutMapSelector);
    if (layout == InvalidDID) return nullptr;
    return CreateElementFromLayout(layout, id);
}

UIElement* UIMainFramework::CreateElementFromLayout(DID layout, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return nullptr;
    UIElement* element = manager->CreateRootFromLayout(layout, id);
    if (element == nullptr) return nullptr;
    // The observer link and the list entry are made together, and DestroyElement undoes both.
    element->AddObserver(this);
    m_elements.push_back(element);
    return element;
}

int UIMainFramework::DestroyElement(UIElement*& slot)
{
    if (slot == nullptr) return 0;
    UIElement* element = slot;
    // The caller's pointer is cleared first, whatever happens next. An element this framework did
    // not create also loses the observer link, but is not destroyed, and the answer is 0.
    slot = nullptr;
    const auto it = std::find(m_elements.begin(), m_elements.end(), element);
    element->RemoveObserver(this);
    if (it == m_elements.end()) return 0;
    m_elements.erase(it);
    // Hidden, without its surface and off the root now; deleted at the manager's next frame.
    if (UIElementManager* manager = GetUIElementManager()) manager->DestroyLater(element);
    return 1;
}

UIExclusiveFramework::UIExclusiveFramework()
{
    // The constructor and destructor frame the exclusive mode, so it lasts exactly as long as this
    // object. The destructor ends the mode, then resets the world, and removes the input listener
    // last.
    GetUIFrameworkServices().SetExclusiveUI(true);
    GetUIFrameworkServices().EnsureDeviceInputListener();
}

UIExclusiveFramework::~UIExclusiveFramework()
{
    GetUIFrameworkServices().SetExclusiveUI(false);
    GetUIFrameworkServices().ResetWorld(1);
    GetUIFrameworkServices().RemoveDeviceInputListener();
}

UIElement* CreateUIElementFromMappedLayout(UIElement* parent, std::uint32_t layoutKey, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(parent, layoutKey, id) : nullptr;
}

void SetUIVisible(bool visible)
{
    // Without a manager this does nothing; the helpers below that return a value then answer
    // false.
    if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().SetUIVisible(visible);
}

bool ShowContextMenu(const ContextMenu& description)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->GetWindowing().ShowContextMenu(description);
}

bool HideContextMenu()
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->GetWindowing().HideContextMenu();
}

bool HasContextMenu()
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->GetWindowing().HasContextMenu();
}

void HideTooltipOf(const UIElement* element)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager != nullptr && element != nullptr) manager->GetWindowing().HideTooltipOf(*element);
}

bool SaveUIElementStates(UISaveLocations& store)
{
    UIElementManager* manager = GetUIElementManager();
    // False without a manager, in which case the store is left untouched.
    return manager != nullptr && manager->GetWindowing().SavePlacements(store);
}

bool RestoreUIElementStates(const UISaveLocations& store)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->GetWindowing().LoadPlacements(store);
}
