// The element's life, states, tree, observers, messages and update requests.
#include "engine/client/ui/uielement/system/UIElement.h"

#include <algorithm>

#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"

namespace {

// The constructor installs this as the drop predicate, so the pointer is set from the start and
// accepts any element until it is replaced.
bool AcceptEverything(const void*, const UIElement&) { return true; }

} // namespace

// ---------------------------------------------------------------- state-action runner

UIStateActionRunner::~UIStateActionRunner()
{
    DetachObserver();
    Clear();
}

// The runner owns its actions, so dropping the list deletes them. The index goes back to 0 with
// it, since an old index means nothing in a new list. A pending frame request is left alone; the
// next Run settles it.
void UIStateActionRunner::Clear()
{
    for (StateAction* action : m_actions) delete action;
    m_actions.clear();
    m_index = 0;
}

void UIStateActionRunner::Request(bool on)
{
    // Only a change of m_requested reaches the manager, so repeated calls neither stack requests
    // nor remove one twice. Without a manager the flag keeps its old value, which lets a later
    // call try again.
    if (on == m_requested) return;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    m_requested = on;
    if (on)
        manager->AddUpdateRequest(this, UIElementManager::kRequestFrame);
    else
        manager->RemoveUpdateRequest(this, UIElementManager::kRequestFrame);
}

// Works on clones, so the description's own actions stay untouched and several elements can run
// the same description, each with its own progress. Actions that cannot be cloned are left out.
void UIStateActionRunner::SetActions(const std::vector<StateAction*>& actions)
{
    Clear();
    for (const StateAction* action : actions)
        if (StateAction* copy = StateAction::Clone(*action)) m_actions.push_back(copy);
    if (m_running) return; // the running loop picks the new list up
    Run();
}

// Unlike SetActions this takes the pointers as they are: the runner deletes them in Clear, so the
// caller must not keep or free them.
void UIStateActionRunner::SetOwnedActions(std::vector<StateAction*> actions)
{
    Clear();
    m_actions = std::move(actions);
    if (m_running) return;
    Run();
}

void UIStateActionRunner::TakeActionsFrom(const UIStateActionRunner& other)
{
    Clear();
    for (const StateAction* action : other.m_actions)
        if (StateAction* copy = StateAction::Clone(*action)) m_actions.push_back(copy);
    // The position is carried over as well, so the copy goes on where the other runner stood: with
    // index 2 the third action runs next, and the first two are not repeated.
    m_index = other.m_index;
    Run();
}

// Executes actions in order from m_index until one asks to wait or the list ends. m_running blocks
// a nested call, which could otherwise start a second walk over the same list from inside an
// action.
void UIStateActionRunner::Run()
{
    if (m_running) return;
    m_running = true;
    bool again = false;
    // A script of GotoStep actions that never waits would loop for ever within one frame;
    // past this many steps the rest waits for the next frame.
    std::uint32_t budget = 1000;
    while (m_index >= 0 && static_cast<std::size_t>(m_index) < m_actions.size() && budget-- > 0) {
        StateAction* action = m_actions[static_cast<std::size_t>(m_index)];
        const int result = action->Execute(m_owner);
        if (result == StateAction::kStateChanged) {
            // SetState replaced the list; it ran the new one already.
            m_running = false;
            return;
        }
        if (result == StateAction::kRunAgain) {
            // The index is not advanced here, so the next frame starts at whatever m_index holds
            // now: this same action, unless the action moved the index itself.
            again = true;
            break;
        }
        ++m_index;
    }
    if (budget == 0) again = true;
    m_running = false;
    if (again) {
        Request(true);
        return;
    }
    // The list is finished, so the frame request is dropped first. The message goes out last, with
    // m_running already false, so that a handler may set new actions and have them run at once. An
    // empty list announces nothing.
    Request(false);
    if (!m_actions.empty() && m_owner.IsPropertyTrue(uiprop::kActionsDoneMessage))
        m_owner.SendMessage(uimsg::kActionsDone, 0, 0);
}

void UIStateActionRunner::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != UIElementManager::kRequestFrame || !m_requested) return;
    // A GotoStep asked for the next run at a chosen index; an unfinished action reruns.
    Run();
}

// ---------------------------------------------------------------- life

UIElement::UIElement(LayoutDesc* layout, const ElementDesc& desc) : m_runner(*this), m_desc(desc)
{
    // This reference is held for the element's whole life and given back in the destructor;
    // Recreate and CopyStateFrom need the layout object to build elements from it.
    m_layoutObject = layout;
    if (m_layoutObject != nullptr) m_layoutObject->AddRef();
    SetPositionBase(desc.x, desc.y);
    SetSizeBase(desc.width, desc.height);
    m_drawOrder = desc.drawOrder;
    m_dropPredicate = &AcceptEverything;
}

// Takes the element apart while its links still work: children first, then moves, resizes and
// fades in progress, then the manager's records, the surface, the parent link and the observers.
// m_beingDestroyed is set before all of this, so code called on the way can tell.
UIElement::~UIElement()
{
    m_beingDestroyed = true;
    UIElementManager* manager = GetUIElementManager();
    if (manager != nullptr) manager->RemoveSavedPlacement(this);
    // Children go while this object is still whole, because each child's destructor reaches back
    // through its parent and container pointers to unlink itself.
    DestroyChildren();
    if (manager != nullptr) {
        if ((m_flags1 & kF1Moving) != 0) {
            m_flags1 &= ~kF1Moving;
            manager->GetWindowing().EndMove(*this);
        }
        if ((m_flags1 & kF1Movable) != 0) manager->ServiceUpdateRequests(UIElementManager::kRequestPlacement, 0);
        if ((m_flags1 & kF1Resizing) != 0) manager->GetWindowing().EndResize(*this);
    }
    if ((m_flags1 & kF1Fading) != 0) StopShowHideFade();
    if (manager != nullptr) manager->OnElementDestroyed(this);
    SetUISurface(nullptr);
    SetParent(nullptr);
    // Without a manager SetParent does nothing; the parent's list must still forget us.
    if (m_container != nullptr) m_container->UnlinkChild(this);
    // RemoveObserver erases from m_observers, which would invalidate a loop over that vector, so
    // the loop walks a copy. It also takes this element out of each observer's own list, leaving
    // no pointer to it there.
    const std::vector<UIElementObserver*> observers = m_observers;
    for (UIElementObserver* observer : observers) RemoveObserver(observer);
    m_observers.clear();
    if (m_layoutObject != nullptr) m_layoutObject->Release();
    m_layoutObject = nullptr;
    m_mainImage.reset();
    m_overlayImage.reset();
    m_hitMask.reset();
    if (m_surface != nullptr) {
        // The owner is cleared before the reference is released, since a surface that someone else
        // still references would otherwise keep pointing at the destroyed element.
        m_surface->SetOwner(nullptr);
        m_surface->Unregister();
        m_surface->Release();
        m_surface = nullptr;
    }
    DetachObserver();
}

void UIElement::DestroyLater()
{
    if (UIElementManager* manager = GetUIElementManager()) manager->DestroyLater(this);
}

UIElement* UIElement::IsA(std::uint32_t) { return nullptr; }

// Brings a constructed element to its starting condition. The base actions are set first because
// SetState returns early when the default state is 0 or unknown, and then would not set any.
void UIElement::Initialize()
{
    m_runner.SetActions(m_desc.actions);
    m_flags1 |= kF1Initialized;
    SetState(m_desc.defaultState);
    // SetState applies only values that differ between two views, so properties of the description
    // that no state touches get their first application here.
    for (auto it = m_desc.properties.GetMap().Begin(); it != m_desc.properties.GetMap().End(); ++it)
        ApplyProperty(it.GetNode()->value);
    SetMouseEnabled(ComputeMouseEnabled());
    if ((m_flags1 & kF1AnnounceInit) != 0)
        if (UIElementManager* manager = GetUIElementManager())
            manager->ServiceUpdateRequests(UIElementManager::kRequestInitialized, reinterpret_cast<std::uintptr_t>(this));
}

// Switches to a named state, or to the base description when the id is 0 or not found. Only
// properties whose effective value changes are applied again. Asking for the current state does
// nothing, so its actions are not restarted.
void UIElement::SetState(StateID state)
{
    const StateDesc* desc = state != 0 ? m_desc.FindState(state) : nullptr;
    if (desc == nullptr) state = 0;
    if (state == m_state) return;
    const StateDesc* oldDesc = m_stateDesc;
    m_state = state;
    m_stateDesc = desc;
    const bool propagate = desc != nullptr ? desc->propagate : m_desc.propagate;
    // The new state decides whether children follow, or the base description when there is none.
    // Children switch before this element's own properties change, and a child that does not know
    // the id falls back to state 0. The next pointer is read first in case the call unlinks the
    // child.
    if (propagate)
        for (UIElement* child = m_head; child != nullptr;) {
            UIElement* next = child->m_next;
            child->SetState(state);
            child = next;
        }

    // Layered views before and after: description, state, own values.
    PropertyCollection oldView(m_desc.properties);
    if (oldDesc != nullptr) oldView.CopyValuesFrom(oldDesc->properties, true);
    oldView.CopyValuesFrom(m_ownProperties, true);
    PropertyCollection newView(m_desc.properties);
    if (desc != nullptr) newView.CopyValuesFrom(desc->properties, true);
    newView.CopyValuesFrom(m_ownProperties, true);
    for (auto it = oldView.GetMap().Begin(); it != oldView.GetMap().End(); ++it) {
        const PropertyValue& before = it.GetNode()->value;
        const PropertyValue* after = newView.Find(it.GetNode()->key);
        if (after != nullptr) {
            if (!after->Equals(before)) ApplyProperty(*after);
        } else {
            // Only the old state can have supplied a property that the new view lacks, as both
            // views share the other two layers. It is passed on as a value built from the id
            // alone, so the old state's setting does not linger.
            PropertyValue fallback(before.GetPropertyID());
            ApplyProperty(fallback);
        }
    }
    for (auto it = newView.GetMap().Begin(); it != newView.GetMap().End(); ++it)
        if (!oldView.Contains(it.GetNode()->key)) ApplyProperty(it.GetNode()->value);
    // Actions start after the properties are in place, so they run against the new state's values.
    m_runner.SetActions(desc != nullptr ? desc->actions : m_desc.actions);
}

// Moves the element to another parent, or detaches it when parent is null. m_parent is set here,
// while m_container and the sibling links are set by the parent's child list; attaching through
// AddChild alone would leave m_parent unchanged.
void UIElement::SetParent(UIElement* parent)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    // The position is read before any link changes, because the comparison further down needs it
    // to tell whether the surface has to follow.
    const std::int32_t oldX = GetScreenX(), oldY = GetScreenY();
    if (parent == m_parent) return;
    // Focus held by this element or something below it is released while the old ancestors can
    // still be reached. After m_parent changes, the old top-level element could no longer be
    // found, and it would keep m_focusChild pointing into a branch that has left.
    if (UIElement* top = FindTopLevelAncestor()) {
        UIElement* focus = top->m_focusChild;
        if (focus != nullptr && (focus == this || focus->IsDescendantOf(this))) {
            manager->GetWindowing().ReleaseFocus(*focus);
            top->m_focusChild = nullptr;
        }
    }
    // Invalidated once under the old parent and again under the new one, so that both places are
    // covered.
    Invalidate();
    if (m_parent != nullptr) m_parent->RemoveChild(this);
    m_parent = parent;
    SetVisible(IsVisible());
    Invalidate();
    if (parent != nullptr) parent->AddChild(this);
    if (parent != nullptr) UpdateLayout();
    if (GetScreenX() != oldX || GetScreenY() != oldY) SyncSurfacePosition();
    SetSurfaceLayer(m_surfaceLayer);
}

UIElement* UIElement::FindAncestorByID(UIElementID id) const
{
    for (UIElement* e = m_parent; e != nullptr; e = e->m_parent)
        if (e->GetElementID() == id) return e;
    return nullptr;
}

UIElement* UIElement::FindTopLevelAncestor()
{
    // The walk starts with the element itself, so a top-level element is its own answer;
    // FindAncestorByID starts with the parent instead.
    for (UIElement* e = this; e != nullptr; e = e->m_parent)
        if ((e->m_flags1 & kF1TopLevel) != 0) return e;
    return nullptr;
}

// Builds a second element from the current description and copies the live condition into it. The
// argument is written only on success. This element is not destroyed here: kReplaced carries the
// new pointer in param1, and both elements exist when the call returns.
bool UIElement::Recreate(UIElement*& element)
{
    if (IsPropertyTrue(uiprop::kNoRecreate)) return false;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || m_layoutObject == nullptr) return false;
    ElementDesc copy(m_desc);
    copy.leftAnchor = copy.topAnchor = copy.rightAnchor = copy.bottomAnchor = 0;
    UIElement* fresh = manager->InstantiateElement(m_parent, m_layoutObject, copy);
    if (fresh == nullptr) return false;
    fresh->CopyStateFrom(*this);
    element = fresh;
    SendMessage(uimsg::kReplaced, reinterpret_cast<std::uintptr_t>(fresh), 0);
    return true;
}

// Carries over what the description alone does not hold: own properties, action progress, images,
// children and state. Direct children are paired by element id and each pair is handled by the
// same method, so the whole subtree is covered.
void UIElement::CopyStateFrom(UIElement& old)
{
    for (auto it = old.m_ownProperties.GetMap().Begin(); it != old.m_ownProperties.GetMap().End(); ++it)
        SetProperty(it.GetNode()->value);
    m_runner.TakeActionsFrom(old.m_runner);
    // An image with no actions behind it, such as one set directly, would not come back by running
    // the list, so it is copied by id and draw mode.
    if (m_runner.Count() == 0 && old.m_mainImage != nullptr)
        SetImage(old.m_mainImage->GetImageId(), old.m_imageDrawMode);
    for (UIElement* child = m_head; child != nullptr;) {
        UIElement* next = child->m_next;
        // A child with no partner in the old element was not there any more, so it goes from the
        // new one too. Its destruction is deferred, which keeps this walk on valid links.
        if (UIElement* counterpart = old.FindChild(child->GetElementID()))
            child->CopyStateFrom(*counterpart);
        else
            child->DestroyLater();
        child = next;
    }
    UIElementManager* manager = GetUIElementManager();
    for (UIElement* oldChild = old.m_head; oldChild != nullptr; oldChild = oldChild->m_next) {
        // The opposite case: children the old element has and the new one lacks are built from
        // their own layout object and description. One without a layout object cannot be built and
        // is skipped.
        if (FindChild(oldChild->GetElementID()) != nullptr || oldChild->m_layoutObject == nullptr || manager == nullptr)
            continue;
        if (UIElement* made = manager->InstantiateElement(this, oldChild->m_layoutObject, oldChild->m_desc))
            made->CopyStateFrom(*oldChild);
    }
    SetState(old.m_state);
}

void UIElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == UIElementManager::kRequestFrame) TickShowHideFade();
}

// ---------------------------------------------------------------- tree

int UIElement::CompareDrawOrder(const UIElement& other) const
{
    // A higher draw order compares as greater; on a tie the lower orderKey does. With equal draw
    // orders, key 1 against key 2 gives 1.
    if (m_drawOrder < other.m_drawOrder) return -1;
    if (m_drawOrder > other.m_drawOrder) return 1;
    if (m_desc.orderKey < other.m_desc.orderKey) return 1;
    if (m_desc.orderKey > other.m_desc.orderKey) return -1;
    return 0;
}

// Inserts behind the given sibling, or at the head when it is null. The child must be out of every
// list, since its old links are overwritten without being repaired. Sorting is left to the caller.
void UIElement::LinkChild(UIElement* child, UIElement* after)
{
    child->m_container = this;
    child->m_previous = after;
    child->m_next = after != nullptr ? after->m_next : m_head;
    if (child->m_next != nullptr)
        child->m_next->m_previous = child;
    else
        m_tail = child;
    if (after != nullptr)
        after->m_next = child;
    else
        m_head = child;
    ++m_childCount;
}

void UIElement::UnlinkChild(UIElement* child)
{
    if (child->m_previous != nullptr)
        child->m_previous->m_next = child->m_next;
    else
        m_head = child->m_next;
    if (child->m_next != nullptr)
        child->m_next->m_previous = child->m_previous;
    else
        m_tail = child->m_previous;
    child->m_previous = child->m_next = nullptr;
    child->m_container = nullptr;
    --m_childCount;
}

void UIElement::MarkTreeChanged() const
{
    if (UIElementManager* manager = GetUIElementManager()) manager->MarkTreeChanged();
}

// Keeps the list sorted from the greatest element at the head to the smallest at the tail. The
// search runs from the tail and stops at the first sibling not smaller than the child: adding 3 to
// 5, 3, 1 gives 5, 3, 3, 1, with the new one behind its equal.
void UIElement::AddChild(UIElement* child)
{
    if (child == nullptr || child->m_container == this) return;
    if (child->m_container != nullptr) child->m_container->UnlinkChild(child);
    UIElement* after = nullptr;
    for (UIElement* e = m_tail; e != nullptr; e = e->m_previous)
        if (e->CompareDrawOrder(*child) >= 0) {
            after = e;
            break;
        }
    LinkChild(child, after);
    MarkTreeChanged();
}

void UIElement::RemoveChild(UIElement* child)
{
    if (child != nullptr && child->m_container == this) UnlinkChild(child);
    MarkTreeChanged();
}

// Moves a child behind all siblings of the same draw order, whatever their orderKey. In 5, 3a, 3b,
// 3c, 1, resorting 3a gives 5, 3b, 3c, 3a, 1. A successor with another draw order means the child
// is already last in its group.
void UIElement::ResortChild(UIElement* child)
{
    if (child == nullptr || child->m_container != this || child == m_tail) return;
    UIElement* successor = child->m_next;
    if (successor->m_drawOrder != child->m_drawOrder) return;
    UnlinkChild(child);
    if (m_tail->m_drawOrder >= child->m_drawOrder) {
        LinkChild(child, m_tail);
    } else {
        UIElement* last = successor;
        // The list falls in draw order towards the tail, so the first smaller value ends the
        // group. The walk starts at the saved successor because unlinking cleared the child's own
        // next pointer.
        for (UIElement* e = successor; e != nullptr && e->m_drawOrder >= child->m_drawOrder; e = e->m_next) last = e;
        LinkChild(child, last);
    }
    MarkTreeChanged();
}

void UIElement::SetDrawOrder(std::int32_t order)
{
    if (order == m_drawOrder) return;
    m_drawOrder = order;
    if (m_parent != nullptr) {
        // The parent's list is sorted only on insertion, so the child is taken out and added again
        // to reach its new place.
        m_parent->RemoveChild(this);
        m_parent->AddChild(this);
    }
    if (m_surface != nullptr) m_surface->SetDrawOrder(order);
}

void UIElement::ResortInParent()
{
    if (m_parent != nullptr) m_parent->ResortChild(this);
}

void UIElement::MatchFrontDrawOrder(UIElement* child)
{
    if (child == nullptr || child->m_container != this || m_tail == nullptr) return;
    // Only the draw order is matched. The place among siblings with that order still follows from
    // orderKey, and a child that already has the tail's value does not move.
    child->SetDrawOrder(m_tail->m_drawOrder);
}

bool UIElement::IsDescendantOf(const UIElement* element) const
{
    for (const UIElement* e = m_parent; e != nullptr; e = e->m_parent)
        if (e == element) return true;
    return false;
}

void UIElement::UpdateChildren()
{
    for (UIElement* child = m_head; child != nullptr;) {
        UIElement* next = child->m_next;
        child->UpdateChildren();
        child = next;
    }
}

UIElement* UIElement::FindChild(UIElementID id) const
{
    for (UIElement* child = m_head; child != nullptr; child = child->m_next)
        if (child->m_desc.elementId == id) return child;
    return nullptr;
}

UIElement* UIElement::FindDescendant(UIElementID id) const
{
    // All direct children are checked before any branch is entered, so a direct child wins over a
    // deeper element with the same id in an earlier branch.
    if (UIElement* found = FindChild(id)) return found;
    for (UIElement* child = m_head; child != nullptr; child = child->m_next)
        if (child->m_head != nullptr)
            if (UIElement* found = child->FindDescendant(id)) return found;
    return nullptr;
}

// Searches outwards: the element's own subtree, then each sibling with its subtree, then the
// parent, and the same again one level up. The element itself is never returned, even when its id
// matches.
UIElement* UIElement::FindRelative(UIElementID id) const
{
    if (UIElement* found = FindDescendant(id)) return found;
    const UIElement* from = this;
    const UIElement* current = this;
    for (;;) {
        if (current != this && current->GetElementID() == id) return const_cast<UIElement*>(current);
        // A top-level element limits the search. One that starts here looks only below itself; one
        // met on the way up has its own id tested, but not its siblings.
        if ((current->m_flags1 & kF1TopLevel) != 0) return nullptr;
        const UIElement* parent = current->m_parent;
        if (parent == nullptr) return nullptr;
        for (UIElement* sibling = parent->m_head; sibling != nullptr; sibling = sibling->m_next) {
            // This branch was fully searched in the round before, so it is skipped.
            if (sibling == from) continue;
            if (sibling->GetElementID() == id) return sibling;
            if (UIElement* found = sibling->FindDescendant(id)) return found;
        }
        from = parent;
        current = parent;
        if (current->GetElementID() == id) return const_cast<UIElement*>(current);
        if ((current->m_flags1 & kF1TopLevel) != 0 || current->m_parent == nullptr) return nullptr;
    }
}

void UIElement::DestroyChildren()
{
    for (UIElement* child = m_head; child != nullptr;) {
        UIElement* next = child->m_next;
        delete child;
        child = next;
    }
    // Children unlink themselves as they go; whatever stays is dropped here.
    while (m_head != nullptr) UnlinkChild(m_head);
}

// ---------------------------------------------------------------- observers and requests

void UIElement::SetElementID(UIElementID id)
{
    const UIElementID old = m_desc.elementId;
    if (id == old) return;
    // The description is changed before the manager hears of it, so the element already reports
    // the new id during that call; the old id is passed along because it can no longer be read
    // from the element.
    m_desc.elementId = id;
    if (UIElementManager* manager = GetUIElementManager()) manager->OnElementRenamed(this, old);
}

void UIElement::AddObserver(UIElementObserver* observer)
{
    if (observer == nullptr) return;
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) return;
    m_observers.push_back(observer);
    // The link is stored on both sides, so that either one can find and undo it. An observer is
    // entered once at most, however often it is added.
    observer->m_observed.push_back(this);
}

void UIElement::RemoveObserver(UIElementObserver* observer)
{
    if (observer == nullptr) return;
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end()) m_observers.erase(it);
    auto& observed = observer->m_observed;
    auto own = std::find(observed.begin(), observed.end(), this);
    if (own != observed.end()) observed.erase(own);
}

void UIElement::AddUpdateRequest(std::uint32_t kind)
{
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kind);
}

void UIElement::RemoveUpdateRequest(std::uint32_t kind)
{
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kind);
}

// ---------------------------------------------------------------- messages

bool UIElement::SendMessage(std::uint32_t type, std::uintptr_t param1, std::uintptr_t param2)
{
    UIMessage message;
    message.targetId = GetElementID();
    message.target = this;
    message.type = type;
    message.param1 = param1;
    message.param2 = param2;
    return SendMessage(message);
}

bool UIElement::SendMessage(UIMessage& message)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->DispatchMessage(message);
}

int UIElement::HandleMessage(UIMessage& message)
{
    // The state changes below apply only to messages aimed at this element. Those climbing up from
    // a descendant go straight to the default handling.
    if (message.target == this) {
        switch (message.type) {
        case uimsg::kDragHover:
            OnDragHover(message.param1 != 0, nullptr, true);
            break;
        case uimsg::kFocus:
            if (message.param1 != 0) {
                if (m_state == 0 || m_state == 2 || m_state == 11) {
                    // Focus moves states 0, 2 and 11 to 13 and leaves other states alone. An
                    // element whose description lacks state 13 ends in state 0 through SetState,
                    // and losing focus then changes nothing.
                    SetState(13);
                    return DefaultHandleMessage(message, kUINotHandled);
                }
            } else if (m_state == 13) {
                // Activation messages leave state 13 alone, so the window flag is read here to
                // choose between 2 and 11.
                SetState((m_flags1 & kF1ActiveWindow) != 0 ? 2 : 11);
            }
            break;
        case uimsg::kDeactivated:
            if (m_state == 2) SetState(11);
            break;
        case uimsg::kInputDown:
            if ((m_flags1 & kF1Interactive) != 0 && message.param1 == uiaction::kActivate) {
                // The activation goes out as a separate message made from a copy, so the original
                // keeps its type. The original stops here, and neither observers nor parents see
                // it.
                UIMessage copy = message;
                copy.type = uimsg::kActivatePress;
                SendMessage(copy);
                return kUIHandledStop;
            }
            break;
        case uimsg::kActivated:
            if (m_state == 0 || m_state == 11) SetState(2);
            break;
        default:
            break;
        }
    }
    return DefaultHandleMessage(message, kUINotHandled);
}

// Offers the message to the observers, then to the parent, whose own handling repeats this up to
// the root. A parent's answer replaces the one found here, unless it is kUINotHandled. Subscribers
// are asked only at an element without a parent, and only if nothing there answered.
int UIElement::DefaultHandleMessage(UIMessage& message, int resultSoFar)
{
    if (resultSoFar == kUIHandledStop) return kUIHandledStop;
    int result = resultSoFar;
    if (!m_observers.empty()) {
        // A stable copy: observers added during the walk wait for the next message, and
        // one removed (or destroyed) during the walk is skipped.
        const std::vector<UIElementObserver*> walk = m_observers;
        for (UIElementObserver* observer : walk) {
            if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) continue;
            // One observer may watch several elements on the path; the sequence number lets it see
            // each message once. It is stored before the handler runs, so a nested pass of the
            // same message skips it too.
            if (!IsNewerSequence(message.sequence, observer->GetLastSequence())) continue;
            observer->SetLastSequence(message.sequence);
            const int answer = observer->HandleMessage(message);
            if (answer != kUINotHandled) result = answer;
            if (result == kUIHandledStop) return kUIHandledStop;
        }
    }
    if (m_parent != nullptr) {
        if (IsNewerSequence(message.sequence, m_parent->GetLastSequence())) {
            m_parent->SetLastSequence(message.sequence);
            const int answer = m_parent->HandleMessage(message);
            if (answer != kUINotHandled) return answer;
        }
        return result;
    }
    if (result == kUINotHandled && HandleUnclaimedMessage(message)) return kUIHandled;
    return result;
}

bool UIElement::HandleUnclaimedMessage(UIMessage& message)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->NotifySubscribers(message.targetId, message.target, message.type,
                                                            message.param1);
}

// ---------------------------------------------------------------- cursor and text

void UIElement::SetCursor(const DataID& cursor, std::int32_t hotX, std::int32_t hotY)
{
    m_cursor = cursor;
    m_cursorHotX = hotX;
    m_cursorHotY = hotY;
    if (UIElementManager* manager = GetUIElementManager()) manager->RefreshCursor();
}

void UIElement::ClearCursor() { SetCursor(DataID(), 0, 0); }

void UIElement::SetText(const StringInfo& text)
{
    m_text = text;
    if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().OnTooltipTextChanged(*this);
    // Recomputed after the new text is stored, so the result can take it into account.
    SetMouseEnabled(ComputeMouseEnabled());
}

void UIElement::SetDisplayValue(std::int32_t value)
{
    m_displayValue = value;
    m_hasDisplayValue = true;
    Invalidate();
}

void UIElement::ClearDisplayValue(std::int32_t value)
{
    // The number is still stored, but the flag marks it as not set. A separate flag is needed
    // because any number, 0 included, can be a real display value.
    m_displayValue = value;
    m_hasDisplayValue = false;
    Invalidate();
}

bool UIElement::CanYieldFocus() const
{
    UIElementManager* manager = GetUIElementManager();
    // Without a manager nothing can hold the capture, so the answer is true.
    return manager == nullptr || !manager->GetWindowing().HoldsCapture(*this);
}
