/*
 * Keeps a counted list of listeners and passes each notice to them through one shared walk,
 * Broadcast, which the public broadcast methods call with a small lambda. An entry with count 0 is
 * dead: RemoveListener marks it, Broadcast skips it and Compact erases it. The depth counter ties
 * these together, since entries may be erased only while no walk is running.
 */
#include "engine/shared/entity/component/listener/ListenerComponent.h"

#include <new>

#include "core/object/ClassFactory.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"

HRESULT ListenerComponent::CreateInstance(ListenerComponent** out)
{
    if (out == nullptr) return E_POINTER;
    *out = new (std::nothrow) ListenerComponent();
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

bool ListenerComponent::AddListener(EntityNoticeListener* listener)
{
    if (listener == nullptr) return false;
    for (Pair& pair : m_listeners) {
        // A dead entry is not revived: a listener removed and added again during a notice gets a
        // new entry at the end, which the running walk does not reach.
        if (pair.listener == listener && pair.count != 0) {
            ++pair.count;
            return true;
        }
    }
    m_listeners.push_back({listener, 1});
    return true;
}

bool ListenerComponent::RemoveListener(EntityNoticeListener* listener)
{
    if (listener == nullptr) return false;
    for (std::size_t i = m_listeners.size(); i-- > 0;) {
        if (m_listeners[i].listener == listener && m_listeners[i].count != 0) {
            // The whole count goes at once, so a listener added twice is gone after one removal.
            m_listeners[i].count = 0;
            break;
        }
    }
    Compact();
    return true;
}

// Fills each gap with the last entry, so order is not kept. The index stays put after a move
// because the moved entry may be dead too: counts 0, 1, 0 shrink to the single live entry.
void ListenerComponent::Compact()
{
    if (m_depth != 0) return;
    for (std::size_t i = 0; i < m_listeners.size();) {
        if (m_listeners[i].count == 0) {
            m_listeners[i] = m_listeners.back();
            m_listeners.pop_back();
        } else {
            ++i;
        }
    }
}

template <class F> bool ListenerComponent::Broadcast(F&& call)
{
    AddRef(); // a listener may drop the entity's last reference to us
    ++m_depth;
    bool result = true;
    // Walks by index because an added listener may reallocate the vector, and downwards so that
    // entries appended meanwhile lie behind the walk.
    for (std::size_t i = m_listeners.size(); i-- > 0;) {
        if (i >= m_listeners.size() || m_listeners[i].count == 0) continue;
        // The call stands left of &&, so a false answer does not keep later listeners from being
        // told.
        result = call(m_listeners[i].listener) && result;
    }
    --m_depth;
    Compact();
    Release();
    return result;
}

bool ListenerComponent::BroadcastClientNotice()
{
    return Broadcast([](EntityNoticeListener* l) { return l->OnClientNotice(); });
}
bool ListenerComponent::BroadcastClientObjectNotice(void* object)
{
    return Broadcast([object](EntityNoticeListener* l) { return l->OnClientObjectNotice(object); });
}
bool ListenerComponent::BroadcastPositionSet(std::uint32_t word)
{
    return Broadcast([word](EntityNoticeListener* l) { return l->OnPositionSet(word); });
}
bool ListenerComponent::BroadcastPlacementNotice(std::uint32_t word)
{
    return Broadcast([word](EntityNoticeListener* l) { return l->OnPlacementNotice(word); });
}
bool ListenerComponent::BroadcastCellNotice()
{
    return Broadcast([](EntityNoticeListener* l) { return l->OnCellNotice(); });
}
bool ListenerComponent::BroadcastDataNotice()
{
    return Broadcast([](EntityNoticeListener* l) { return l->OnDataNotice(); });
}
bool ListenerComponent::BroadcastComponentNotice()
{
    return Broadcast([](EntityNoticeListener* l) { return l->OnComponentNotice(); });
}

void RegisterListenerComponentClass()
{
    RegisterClassFactoryOnce<ListenerComponent>(ListenerComponent::ClassId);
}
