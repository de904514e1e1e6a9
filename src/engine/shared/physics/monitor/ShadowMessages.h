// The messages that carry a monitor's shadow to the landblock of one of its cells:
//   0x66  AddShadowMessage: place the shadow (or only refresh its stamp when it is there);
//   0x32  RemoveShadowMessage: take it away (mode 1: the monitor moved off, 2: removed);
//   0x8F  UpdateShadowMessage: re-place it with the monitor's new box and position;
//   0x49  UpdateShadowListenerMessage: give it the monitor's new filter.
// Each carries its cell, so it runs wherever the landblock answers; a stamp older than what the
// cell has seen for the monitor is dropped, so a late message never undoes a newer one. None
// has a compact form: a compact archive (flag 0x800) is refused with 0x81960005.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "net/message/NetMessage.h"

class MessageTarget;

// Runs at the landblock against the process's monitor service (E_FAIL without one); the
// sender runs it against itself when the landblock answers no address here.
class ShadowMessage : public NetMessage {
public:
    HRESULT Execute(MessageTarget* target) final;
    virtual HRESULT ExecuteIn(MonitorSystem& system) = 0;

protected:
    explicit ShadowMessage(std::uint32_t typeId) : NetMessage(typeId) {}
    ~ShadowMessage() override = default;
};

class AddShadowMessage final : public ShadowMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x66;
    AddShadowMessage() : ShadowMessage(kTypeId) {}
    explicit AddShadowMessage(const ShadowPlacement& placement) : ShadowMessage(kTypeId), placement(placement) {}
    // E_FAIL without a world for the placement's cell.
    HRESULT ExecuteIn(MonitorSystem& system) override;
    void Serialize(Archive& archive) override;

    ShadowPlacement placement;

private:
    ~AddShadowMessage() override = default;
};

class RemoveShadowMessage final : public ShadowMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x32;
    enum Mode : std::uint32_t { kMovedOff = 1, kRemoved = 2 };
    RemoveShadowMessage() : ShadowMessage(kTypeId) {}
    RemoveShadowMessage(const MonitorID& id, std::uint32_t stamp, const CellLocation& cell, std::uint32_t mode);
    HRESULT ExecuteIn(MonitorSystem& system) override;
    void Serialize(Archive& archive) override;

    MonitorID monitor;
    CellLocation cell;
    std::uint32_t mode = kMovedOff;
    std::uint32_t stamp = 0;
    bool skipStampCheck = false;

private:
    ~RemoveShadowMessage() override = default;
};

class UpdateShadowMessage final : public ShadowMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x8F;
    UpdateShadowMessage() : ShadowMessage(kTypeId) {}
    UpdateShadowMessage(const MonitorRecord& record, std::uint32_t stamp, const CellLocation& cell);
    // E_FAIL without the cell's world or the monitor's shadow there.
    HRESULT ExecuteIn(MonitorSystem& system) override;
    void Serialize(Archive& archive) override;

    MonitorID monitor;
    CellLocation cell;
    Position position;
    MonitorBox box;
    std::uint32_t stamp = 0;

private:
    ~UpdateShadowMessage() override = default;
};

class UpdateShadowListenerMessage final : public ShadowMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x49;
    UpdateShadowListenerMessage() : ShadowMessage(kTypeId) {}
    UpdateShadowListenerMessage(const MonitorRecord& record, std::uint32_t stamp, const CellLocation& cell);
    // E_FAIL without the cell's world or the monitor's shadow there.
    HRESULT ExecuteIn(MonitorSystem& system) override;
    void Serialize(Archive& archive) override;

    MonitorID monitor;
    CellLocation cell;
    InterfaceHolder<ObjectFilter> filter;
    std::uint32_t stamp = 0;

private:
    ~UpdateShadowListenerMessage() override = default;
};

// Sends a shadow message to the landblock of the cell (taking over the caller's reference):
// at once when asked, else queued. A landblock of this process that answers no address of its
// own gets the message run here, queued work after the monitor pass that sent it.
void SendShadowMessage(MonitorSystem& sender, ShadowMessage* message, const CellLocation& cell, bool immediate);

// Files the factories of 0x66, 0x32, 0x8F and 0x49.
void RegisterShadowMessages();

// The shadow messages the landblocks of this process received through their addresses.
struct LandblockShadowMessageCounts {
    std::uint32_t added = 0, removed = 0, updated = 0, refiltered = 0;
};
LandblockShadowMessageCounts GetLandblockShadowMessageCounts();

// Answers the messages addressed to a landblock while its physics world is here.
class LandblockMessageTarget;
LandblockMessageTarget* RegisterLandblockMessageTarget(const CellLocation& landblock);
void UnregisterLandblockMessageTarget(LandblockMessageTarget* target);
