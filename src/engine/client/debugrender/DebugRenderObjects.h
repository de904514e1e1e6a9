// DebugRenderObjects: the process-wide queue of debug shapes placed in the world, drawn once
// per rendered frame by the world renderer until their lifetime runs out.
//
// A shape is added with a GUID (given, or made by the platform's UUID generator) and leaves
// the queue when it expires in Update (after its last draw), when it is removed by GUID or
// pointer, or when the queue is cleared. A removal by a GUID that is not queued suppresses
// that GUID for 20 seconds of frame time: an add with it in that time is dropped (and uses
// the suppression up), so a removal that overtakes its shape cancels it. Removing an entry
// moves the last entry into its place. Shapes of the server side are accepted by the
// interface but never shown by this client. The queue registers the console variables
// "DebugRenderObjects.DrawClientObjects" and "DebugRenderObjects.DrawServerObjects" and the
// command "DebugRenderObjects.Clear" through the console ports the shell hands over.
// Main thread only.
#pragma once

#include <cstdint>
#include <queue>
#include <unordered_map>
#include <vector>

#include "core/object/Interface.h"
#include "core/object/SerializableObject.h"
#include "core/util/ConsoleCommandPort.h"
#include "engine/shared/entity/InstanceID.h"

// {35D7CC16-5874-420D-BB1D-8CB7D3878455}: the interface of every debug shape.
inline constexpr IID IID_DebugRenderObject = MakeGuid(0x35D7CC16, 0x5874, 0x420D, 0xBB1D, 0x8CB7D3878455ull);

// Shapes archive themselves by class id (GetClassID, Serialize and CanSerialize come from
// SerializableObject), which is how the server's shapes travel.
class IDebugRenderObject : public SerializableObject {
public:
    static constexpr IID InterfaceId = IID_DebugRenderObject;
    // Begins the lifetime; false refuses the shape.
    virtual bool Start(std::uint32_t first, std::uint32_t second) = 0;
    virtual void Draw() = 0;
    virtual bool IsExpired() = 0;

protected:
    ~IDebugRenderObject() override = default;
};

// The lifetime, reference count and interface answers the debug shape classes share (those
// that travel in messages and the drawing side's own kinds). Start sets the expiry to the
// frame time plus the lifetime, or to -1 when the lifetime is exactly -1; IsExpired is true at
// an expiry of -1 (drawn once) or once the frame time has passed it. QueryInterface answers the
// class's own interface id, the debug object interface, SerializableObject and the base id.
class DebugTimedObject : public IDebugRenderObject {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    bool CanSerialize(Archive&) override { return true; }
    bool Start(std::uint32_t first, std::uint32_t second) override;
    bool IsExpired() override;
    // The class's own interface id.
    virtual const IID& GetOwnInterfaceId() = 0;

    float lifetime = -1.0f;
    double expiry = -1.0;

protected:
    DebugTimedObject() = default;
    ~DebugTimedObject() override = default;

private:
    std::uint32_t m_refCount = 1;
};

// A shape shown only while its entity is live (state flag 0x40 clear or 0x08 set).
class EntityBoundDebugObject final : public IDebugRenderObject {
public:
    // Takes one reference on the inner shape.
    EntityBoundDebugObject(IDebugRenderObject* inner, InstanceID entity);
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    // Not a stored kind: the all-zero class id, and no data of its own.
    const GUID* GetClassID() override { return &kNoClassId; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return true; }
    bool Start(std::uint32_t first, std::uint32_t second) override;
    void Draw() override { m_inner->Draw(); }
    bool IsExpired() override;
    IDebugRenderObject* GetInner() const { return m_inner; }

private:
    ~EntityBoundDebugObject() override;
    bool IsEntityLive() const;

    static constexpr GUID kNoClassId{};
    std::uint32_t m_refCount = 1;
    IDebugRenderObject* m_inner;
    InstanceID m_entity;
};

// How the queue reaches the console's boolean variables (the shell hands its functions over).
struct DebugRenderConsolePorts {
    void (*registerBool)(bool* address, const RefString& name, const RefString& description) = nullptr;
    void (*unregisterVariable)(const RefString& name) = nullptr;
    ConsoleCommandRegistrar registerCommand = nullptr;
    ConsoleCommandUnregistrar unregisterCommand = nullptr;
};

class DebugRenderObjects final : public IUnknown {
public:
    // {69A3605C-9601-4D10-97F2-58C95CA6623F}
    static constexpr CLSID ClassId = MakeGuid(0x69A3605C, 0x9601, 0x4D10, 0x97F2, 0x58C95CA6623Full);
    // {FDD74F27-572D-46FB-B418-7463A5D633E5}
    static constexpr IID InterfaceId = MakeGuid(0xFDD74F27, 0x572D, 0x46FB, 0xB418, 0x7463A5D633E5ull);
    static constexpr double kSuppressionSeconds = 20.0;

    explicit DebugRenderObjects(const DebugRenderConsolePorts& ports = {});
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;

    // The GUID the shape is filed under (the given one, or a new one); a refused or
    // suppressed shape is dropped silently.
    GUID AddObject(IDebugRenderObject* object, const GUID* guid);
    GUID AddEntityObject(IDebugRenderObject* object, InstanceID entity, const GUID* guid);
    void Update();
    void RemoveByGUID(const GUID& guid);
    bool Remove(IDebugRenderObject* object);
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
    // No reference added; null beyond the count.
    IDebugRenderObject* GetObject(std::uint32_t index) const;
    void Clear();
    // Server shapes arrive here (with their handle and the entity the message was delivered
    // to) and are not shown by this client.
    void AddServerObject(IDebugRenderObject*, const GUID&, InstanceID) {}

    bool IsSuppressed(const GUID& guid) const { return m_suppressed.count(guid) != 0; }
    std::uint32_t GetSuppressedCount() const { return static_cast<std::uint32_t>(m_suppressed.size()); }
    bool& DrawClientObjects() { return m_drawClient; }
    bool& DrawServerObjects() { return m_drawServer; }

private:
    struct Entry {
        IDebugRenderObject* object;
        std::uint32_t side; // 0 client, non-zero server
        GUID guid;
    };
    struct GuidHash {
        std::size_t operator()(const GUID& g) const noexcept;
    };
    struct Expiry {
        double at;
        GUID guid;
        bool operator>(const Expiry& o) const noexcept { return at > o.at; }
    };

    ~DebugRenderObjects() override;
    void Insert(IDebugRenderObject* object, std::uint32_t side, const GUID& guid);
    void RemoveAt(std::size_t index);
    void PruneSuppressions(double now);

    std::uint32_t m_refCount = 1;
    std::vector<Entry> m_entries;
    // Suppressed GUIDs and their expiry; the heap may hold stale expiries of refreshed or
    // consumed suppressions, which pruning skips.
    std::unordered_map<GUID, double, GuidHash> m_suppressed;
    std::priority_queue<Expiry, std::vector<Expiry>, std::greater<Expiry>> m_expiries;
    bool m_drawClient = true;
    bool m_drawServer = true;
    DebugRenderConsolePorts m_ports;
};

// Creates the queue and registers it under DebugRenderObjects::ClassId (the first registration
// wins).
bool RegisterDebugRenderObjects(const DebugRenderConsolePorts& ports);
// The registered queue with one reference, or null.
DebugRenderObjects* GetDebugRenderObjects();
// The world renderer's step: Update of the registered queue, once per rendered frame.
void UpdateDebugRenderObjects();
