// ListenerComponent: component type 11, which fans engine notices about its entity out to
// listener objects (placement, cell, data and client notices).
//
// The list does not own its listeners. Listeners may add or remove listeners, or start
// another broadcast, from inside a notice: a removal during delivery only marks the entry
// (it is skipped if not yet visited), entries added during a walk are not visited, and the
// list is compacted when the outermost broadcast ends. A broadcast answers the AND of the
// listeners' answers (true without listeners). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/EntityComponent.h"

inline constexpr std::uint32_t kComponentListener = 11;

class EntityNoticeListener {
public:
    virtual bool OnClientNotice() { return true; }
    virtual bool OnClientObjectNotice(void*) { return true; }
    virtual bool OnPositionSet(std::uint32_t) { return true; }
    virtual bool OnPlacementNotice(std::uint32_t) { return true; }
    virtual bool OnCellNotice() { return true; }
    virtual bool OnDataNotice() { return true; }
    virtual bool OnComponentNotice() { return true; }

protected:
    ~EntityNoticeListener() = default;
};

class ListenerComponent final : public EntityComponentBase {
public:
    // {F16BADC8-9802-4978-8196-0CD7AC0AD536}
    static constexpr CLSID ClassId = MakeGuid(0xF16BADC8, 0x9802, 0x4978, 0x8196, 0x0CD7AC0AD536ull);
    // {445232F2-C1D8-4DC8-ADB8-3B267A0D97AA}
    static constexpr IID InterfaceId = MakeGuid(0x445232F2, 0xC1D8, 0x4DC8, 0xADB8, 0x3B267A0D97AAull);

    // S_OK and a new component (one reference for the caller).
    static HRESULT CreateInstance(ListenerComponent** out);
    ListenerComponent() = default;

    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentListener; }

    bool AddListener(EntityNoticeListener* listener);
    bool RemoveListener(EntityNoticeListener* listener);
    bool BroadcastClientNotice();
    bool BroadcastClientObjectNotice(void* object);
    bool BroadcastPositionSet(std::uint32_t word);
    bool BroadcastPlacementNotice(std::uint32_t word);
    bool BroadcastCellNotice();
    bool BroadcastDataNotice();
    bool BroadcastComponentNotice();

    std::size_t GetListenerCount() const noexcept { return m_listeners.size(); }

protected:
    ~ListenerComponent() override = default;
    const IID& GetOwnInterfaceId() const override { return InterfaceId; }

private:
    struct Pair {
        EntityNoticeListener* listener;
        std::uint32_t count;
    };
    template <class F> bool Broadcast(F&& call);
    void Compact();

    std::uint32_t m_depth = 0;
    std::vector<Pair> m_listeners;
};

// Files the component's class factory (the component is never archived, so it is not in
// the persistable allow-list).
void RegisterListenerComponentClass();
