// FakeNoticeRouter: a plain in-memory listener registry for testing the notice families.
//
// Keeps the listeners of every (source, event id) in subscription order and calls them in
// that order; it records the single-listener flag each subscription carried. No firing-safety
// rules: a test that needs them tests the real registry.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/shared/notice/NoticeRouter.h"

// Stands in for a real router by keeping all listeners in one map and routing each call of the
// interface to Add, Remove or Fire. Global notices use a null entity in the key, so they share the
// code for notices on entities without mixing with them. The object installs itself on
// construction and must stay alive while the helpers under test are used.
class FakeNoticeRouter final : public NoticeRouter {
public:
    FakeNoticeRouter() { SetNoticeRouter(this); }
    ~FakeNoticeRouter()
    {
        // Clears the router only if it is still this one, so a fake destroyed late does not remove
        // its successor.
        if (GetNoticeRouter() == this) {
            SetNoticeRouter(nullptr);
        }
    }
    FakeNoticeRouter(const FakeNoticeRouter&) = delete;
    FakeNoticeRouter& operator=(const FakeNoticeRouter&) = delete;

    bool SubscribeGlobal(std::uint32_t eventId, NoticeInterface* listener, bool single) override
    {
        return Add(nullptr, eventId, listener, single);
    }
    // The flag is ignored: removal depends only on whether the listener is on the list.
    bool UnsubscribeGlobal(std::uint32_t eventId, NoticeInterface* listener, bool) override
    {
        return Remove(nullptr, eventId, listener);
    }
    // The entity comes as a reference, so its address is never the null that marks global notices.
    bool SubscribeToSource(Entity& source, std::uint32_t eventId, NoticeInterface* listener, bool single) override
    {
        return Add(&source, eventId, listener, single);
    }
    bool UnsubscribeFromSource(Entity& source, std::uint32_t eventId, NoticeInterface* listener, bool) override
    {
        return Remove(&source, eventId, listener);
    }
    bool FireGlobal(std::uint32_t eventId, NoticeCall call, void* arguments) override
    {
        return Fire(nullptr, eventId, call, arguments);
    }
    bool FireToSource(Entity& source, std::uint32_t eventId, NoticeCall call, void* arguments) override
    {
        return Fire(&source, eventId, call, arguments);
    }

    std::vector<bool> singleFlags; // one per successful subscription

private:
    using Key = std::pair<Entity*, std::uint32_t>;

    bool Add(Entity* source, std::uint32_t eventId, NoticeInterface* listener, bool single)
    {
        if (listener == nullptr) {
            return false;
        }
        std::vector<NoticeInterface*>& list = m_listeners[{source, eventId}];
        // Only the incoming flag counts: a single subscription needs an empty list, but a
        // multi-listener one may join any list that does not hold the listener yet.
        if (std::find(list.begin(), list.end(), listener) != list.end() || (single && !list.empty())) {
            return false;
        }
        list.push_back(listener);
        // Reached only on success, so refusals leave no flag behind.
        singleFlags.push_back(single);
        return true;
    }

    bool Remove(Entity* source, std::uint32_t eventId, NoticeInterface* listener)
    {
        std::vector<NoticeInterface*>& list = m_listeners[{source, eventId}];
        const auto it = std::find(list.begin(), list.end(), listener);
        if (it == list.end()) {
            return false;
        }
        // An emptied list stays in the map, and Fire answers false for it.
        list.erase(it);
        return true;
    }

    bool Fire(Entity* source, std::uint32_t eventId, NoticeCall call, void* arguments)
    {
        // Uses find, not the index operator, so firing an unknown id adds no empty list.
        const auto found = m_listeners.find({source, eventId});
        if (found == m_listeners.end()) {
            return false;
        }
        // A copy, so a listener may subscribe or leave during its call without breaking the loop.
        // The change counts from the next firing: one removed in the meantime is still called in
        // this one.
        const std::vector<NoticeInterface*> listeners = found->second;
        for (NoticeInterface* listener : listeners) {
            call(listener, arguments);
        }
        return !listeners.empty();
    }

    std::map<Key, std::vector<NoticeInterface*>> m_listeners;
};

// Distinct entity pointers for tests: never dereferenced, only compared.
inline Entity* FakeNoticeEntity(int index)
{
    // The index must be from 0 to 15. The storage is static, so an index gives the same address on
    // each call and different indices give different ones.
    static char storage[16];
    return reinterpret_cast<Entity*>(&storage[index]);
}
