// The listeners of monitors that scripts place, and what serves them:
//   - ForwardingListener carries every event to the monitor's owner: to its monitor component
//     at once when the owner is in this process, else as a MonitorEventMessage (0x7B) to the
//     owner (player and creature ids) or to the landblock the monitor stands in;
//   - OwnerScriptCallback and ObjectScriptCallback turn events into the owner's monitor-enter
//     and monitor-leave script events (0x7D0001, 0x7D0002) and the object's entered- and
//     left-monitor events (0x7D0003, 0x7D0004);
//   - MonitorTraceListener prints the events; LandblockHold is the expiry a landblock record
//     keeps while a monitor needs its landblock;
//   - AddScriptMonitor and its neighbours are the thin calls through which script natives reach
//     the monitor service.
// Every class archives by class id (the listeners are saved with monitor components and travel
// in messages); only these classes may be read back as listeners. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/object/SerializableObject.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "net/message/NetMessage.h"

class WorldEntity;

class MonitorTraceListener final : public PersistentMonitorListener {
public:
    // {99D35388-6600-4148-9888-594E643377BB}
    static constexpr CLSID ClassId = MakeGuid(0x99D35388, 0x6600, 0x4148, 0x9888, 0x594E643377BBull);
    const GUID* GetClassID() override { return &ClassId; }
    void EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;
    void LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;

    // The text one event prints.
    static RefString EventText(bool entered, const MonitorID& monitor, const WorldObjectRef& object);
};

class OwnerScriptCallback final : public PersistentMonitorListener {
public:
    // {7F928D96-BE62-4510-98DD-343FB11796F5}
    static constexpr CLSID ClassId = MakeGuid(0x7F928D96, 0xBE62, 0x4510, 0x98DD, 0x343FB11796F5ull);
    OwnerScriptCallback() = default;
    explicit OwnerScriptCallback(InstanceID owner) : owner(owner) {}
    const GUID* GetClassID() override { return &ClassId; }
    // The owner's InstanceID (8 bytes).
    void Serialize(Archive& archive) override;
    void EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;
    void LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;

    InstanceID owner = kInvalidEntityInstanceID;
};

class ObjectScriptCallback final : public PersistentMonitorListener {
public:
    // {AACFE323-D047-41D7-95D9-4D8FC24F5F39}
    static constexpr CLSID ClassId = MakeGuid(0xAACFE323, 0xD047, 0x41D7, 0x95D9, 0x4D8FC24F5F39ull);
    const GUID* GetClassID() override { return &ClassId; }
    void EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;
    void LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;
};

class ForwardingListener final : public PersistentMonitorListener {
public:
    // {AA323482-4C1E-446F-A9CE-65E5AFECC740}
    static constexpr CLSID ClassId = MakeGuid(0xAA323482, 0x4C1E, 0x446F, 0xA9CE, 0x65E5AFECC740ull);
    ForwardingListener() = default;
    ForwardingListener(InstanceID owner, std::uint32_t handlerID, MonitorListener* callback, MonitorListener* inner);
    const GUID* GetClassID() override { return &ClassId; }
    // Owner (8 bytes), handler id (4 bytes), then the callback and the inner listener by class.
    void Serialize(Archive& archive) override;
    void EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;
    void LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;

    InstanceID owner = kInvalidEntityInstanceID;
    std::uint32_t handlerID = 0;
    InterfaceHolder<MonitorListener> callback;
    InterfaceHolder<MonitorListener> inner;

private:
    void Forward(bool entered, const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason);
};

// An event for an owner elsewhere (0x7B). Execute hands it to the owner's monitor component.
class MonitorEventMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x7B;
    MonitorEventMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    // Enter flag (1 byte, 0 or 1), monitor, object, sequence, reason, handler id, callback by
    // class. No compact form.
    void Serialize(Archive& archive) override;

    bool entered = false;
    MonitorID monitor;
    WorldObjectRef object;
    std::uint32_t sequence = 0;
    std::uint32_t reason = 0;
    std::uint32_t handlerID = 0;
    InterfaceHolder<MonitorListener> callback;

private:
    ~MonitorEventMessage() override = default;
};

class ILandblockHold : public IUnknown {
public:
    // {739F8D86-83BC-49CD-97BF-AD99C79E1552}
    static constexpr IID InterfaceId = MakeGuid(0x739F8D86, 0x83BC, 0x49CD, 0x97BF, 0xAD99C79E1552ull);
    // True when no time is set or the time has come.
    virtual bool IsExpired() const = 0;

protected:
    ~ILandblockHold() override = default;
};

// Also the landblock record's attachment: the block may go once the hold has expired.
class LandblockHold final : public ILandblockHold, public BlockAttachment, public SerializableObject {
public:
    // {B33C79ED-14D5-4674-8D07-434283B8AEC7}
    static constexpr CLSID ClassId = MakeGuid(0xB33C79ED, 0x14D5, 0x4674, 0x8D07, 0x434283B8AEC7ull);
    static constexpr double kNoTime = -1.0;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    // The time left on the game clock, or the largest float for no time.
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }
    bool IsExpired() const override;
    bool CanRelease() override { return IsExpired(); }

    // Game-clock seconds, or kNoTime.
    double time = kNoTime;

private:
    ~LandblockHold() override = default;
    std::uint32_t m_refs = 1;
};

// A new hold (time -1.0) for the landblock record of the cell, when that block is resident.
void GiveLandblockHold(const CellLocation& cell);

// The calls script natives make on the monitor service (each answers kInvalid without it).
namespace monitor_script {
// Gives the description a forwarding listener to the owner, with the owner's script callback
// and, when the description asks for it, the object's.
std::uint32_t AddMonitor(WorldEntity* owner, MonitorDesc desc, MonitorID& out);
std::uint32_t RemoveMonitor(WorldEntity* owner, const MonitorID& id);
std::uint32_t RemoveMonitorsByKey(WorldEntity* owner, std::uint64_t key);
std::uint32_t MoveMonitor(WorldEntity* owner, const MonitorID& id, const Position& position);
std::uint32_t SetMonitorBox(WorldEntity* owner, const MonitorID& id, const MonitorBox& box);
std::uint32_t SetMonitorFilter(WorldEntity* owner, const MonitorID& id, ObjectFilter* filter);
std::uint32_t ReevaluateObject(WorldEntity* object);
std::uint32_t ReevaluateObjectForKeys(WorldEntity* object, const std::unordered_set<std::uint64_t>& keys);
bool GetMonitorPosition(const MonitorID& id, Position& out);
bool GetMonitorBox(const MonitorID& id, MonitorBox& out);
bool GetVisibleObjects(const MonitorID& id, std::vector<InstanceID>& out);
// The monitor the owner filed under a script handle; false when there is none.
bool FindMonitorHandle(WorldEntity* owner, std::uint32_t handle, MonitorID& out);
// Appends every handle the owner filed a monitor under; true when at least one was appended.
bool ListMonitorHandles(WorldEntity* owner, std::vector<std::uint32_t>& out);
// Appends the owner of every monitor with the key that sees the object; the number appended.
// Reads the visibility lists directly, without the service.
std::uint32_t OwnersSeeingByKey(const WorldEntity* object, std::uint64_t key, std::vector<InstanceID>& out);
// Asked of the service: how many of the owner's monitors see the object, and the handles
// among them appended (the number appended); the owner of every monitor that sees the object
// appended once (true when any was).
std::uint32_t CountMonitorsSeeing(const WorldEntity* owner, const WorldEntity* object);
std::uint32_t MonitorHandlesSeeing(const WorldEntity* owner, const WorldEntity* object,
                                   std::vector<std::uint32_t>& out);
bool OwnersSeeing(const WorldEntity* object, std::vector<InstanceID>& out);
} // namespace monitor_script

// Files the class factories, lets the listeners be read back as listeners, registers message
// 0x7B and installs the forwarding listener as the service's wrapper.
void RegisterMonitorCallbackClasses();
