// The network messages of the volume monitors that reach an entity:
//   0x01  MonitorPurgeMessage: the monitor component forgets old departures;
//   0x65  MonitorMembershipMsg: an object of this process entered (1) or left (0) a monitor
//         that lends properties; its volume source takes or drops them;
//   0x1E  SetMonitorBoxMessage, 0x4A RemoveMonitorMessage, 0xE6 MoveMonitorMessage and
//   0x31  ReevaluateObjectMessage: monitor work posted while a monitor pass ran;
//   0x3C  SetMonitorFilterMessage: the same for a new filter (its type word is 41).
// None of them has a compact form except 0x31 (no fields): a compact archive (flag 0x800) is
// refused with 0x81960005 and nothing is read. A membership enter byte other than 0 or 1 is
// E_FAIL. Execute finds the entity by the recipient and answers E_FAIL without one.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "net/message/NetMessage.h"

class MonitorPurgeMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x01;
    MonitorPurgeMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

private:
    ~MonitorPurgeMessage() override = default;
};

class MonitorMembershipMsg final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x65;
    MonitorMembershipMsg() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

    bool entered = true;
    MonitorID monitor;
    std::uint32_t lentDataID = 0;

private:
    ~MonitorMembershipMsg() override = default;
};

// The posted monitor operations, addressed to the owner (or, for 0x31, the object).
class MonitorOperationMessage final : public NetMessage {
public:
    enum Kind : std::uint32_t { kSetBox = 0x1E, kReevaluate = 0x31, kRemove = 0x4A, kMove = 0xE6 };
    explicit MonitorOperationMessage(Kind kind) : NetMessage(kind), kind(kind) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

    Kind kind;
    MonitorID monitor;
    MonitorBox box;
    Position position;

private:
    ~MonitorOperationMessage() override = default;
};

// A monitor's new filter, posted to its owner; the filter travels by class id.
class SetMonitorFilterMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kFactoryId = 0x3C;
    static constexpr std::uint32_t kTypeId = 0x29;
    SetMonitorFilterMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

    MonitorID monitor;
    InterfaceHolder<ObjectFilter> filter;

private:
    ~SetMonitorFilterMessage() override = default;
};

// Hands the properties a monitor lends to the objects entering it: an entity of this process
// gets them in its volume source at once, an object of another process (InstanceID kinds 2,
// 3, 4 and 11) through MonitorMembershipMsg. Only entity objects of the owner's monitors count.
// Stored with its monitor by class id: the owner (8 bytes) and the lent properties (4 bytes).
class MonitorEventForwarder final : public PersistentMonitorListener {
public:
    // {BFE3AE32-0599-4D2D-9B81-CA5732C20385}
    static constexpr CLSID ClassId = MakeGuid(0xBFE3AE32, 0x0599, 0x4D2D, 0x9B81, 0xCA5732C20385ull);

    MonitorEventForwarder() = default;
    MonitorEventForwarder(InstanceID owner, std::uint32_t lentDataID) : owner(owner), lentDataID(lentDataID) {}
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    void EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t) override;
    void LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t) override;

    InstanceID owner = kInvalidEntityInstanceID;
    std::uint32_t lentDataID = 0xFFFFFFFFu;

private:
    ~MonitorEventForwarder() override = default;
    void Forward(bool entered, const MonitorID& monitor, const WorldObjectRef& object);
};

// Monitor messages have no compact form: true (error 0x81960005 set) for a compact archive.
bool RefuseCompactMonitorArchive(Archive& archive);
// The enter flag byte, which must be 0 or 1 (E_FAIL otherwise; false on any error).
bool SerializeMonitorEnterFlag(Archive& archive, bool& entered);

// Files the factories of 0x01, 0x65, 0x1E, 0x31, 0x3C, 0x4A and 0xE6, and the shadow messages'.
void RegisterMonitorMessages();
