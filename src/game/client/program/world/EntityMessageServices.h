// The program's handling of the server's entity-addressed messages (the operations the
// message classes reach through EntityMessageOps), over the entity operations: console texts
// and the map visualisation markers, the physics component's allowed and forbidden cells, the
// interpolation component's orientation override, the property source's values, the stop
// of a running script, the server's script runs (0x5A, 0xA8, 0x18) and run intensities (0x86)
// on the script component, the server's damage reports (0x39, 0x60) on the damage report
// component, the server's verdict on the player's moves (0xCC, whose movement
// state record the installed services can read), and the target movement's stop, restart and
// motion snapshots (0x1B, 0xED, 0xBD), and the smoothed movement's type match (0x30000033,
// 0x30000034). The timed mask entries (0x63) have no operation of the
// script component to reach; they are decoded and change nothing. Main thread only.
#pragma once

#include "engine/client/debugrender/MapVisualization.h"
#include "engine/shared/physics/aimove/PathSnapshotQueue.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/eventmsg/KeyedPropertyMessages.h"
#include "game/client/eventmsg/MessageRecords.h"

// The script type word of the live entity's game component; -1 for the invalid id, an unknown
// entity or one without the component.
std::int32_t GetEntityGameValue(InstanceID id);

// The server's motion record as a path-following snapshot: its sequence as the id, its time,
// its heading (degrees on the wire) in radians, and its cells as waypoints.
struct DamageReportData;

PathMovementSnapshot ToPathMovementSnapshot(const MotionRecord& motion);

// A damage report as the server sends it in a script run request. The reaction script's key is
// the first word, which travels only with the run parameters, so a report without a script
// carries neither; the second word is the value the handler hears with the local player's
// notices. The component numbers the report itself on receipt. The request's entries have no
// form this client reads, so a report reaches the component without damage entries (a request
// that carries some fails to decode and never arrives).
DamageReportData ToDamageReport(const ScriptRunRecord& request);

class EntityMessageServices final : public EntityMessageOps {
public:
    ~EntityMessageServices() override;

    // Makes this the process's operations, with the property source's prediction notices sent
    // as 0x8E and its client-kept test; Uninstall leaves another installation alone.
    void Install();
    void Uninstall();

    const MapVisualization& GetMapVisualization() const { return m_map; }
    // The server's script runs and intensity changes handed to script components (the log
    // reports them when the services are uninstalled).
    std::uint32_t ScriptRunsForwarded() const noexcept { return m_scriptRuns; }
    std::uint32_t IntensityChangesForwarded() const noexcept { return m_intensityChanges; }
    std::uint32_t DamageReportsForwarded() const noexcept { return m_damageReports; }

    // What reached the target movement: stops (0x1B), restarts (0xED) and motion snapshots
    // (0xBD) that found the component.
    struct TargetMovementCounts {
        std::uint32_t stops = 0;
        std::uint32_t restarts = 0;
        std::uint32_t snapshots = 0;
    };
    const TargetMovementCounts& GetTargetMovementCounts() const noexcept { return m_target; }

    bool HasPropertySourceComponent(WorldEntity* entity) override;
    // The server's acknowledgement of the client's prediction with that count.
    void SettlePendingChange(WorldEntity* entity, PropertyID propertyId, std::uint32_t requestId) override;
    // The lists of the controller type the selector names (its movement description).
    bool FindClientKeptProperties(WorldEntity* entity, std::uint32_t selector, const std::vector<PropertyID>*& boolIds,
                                  const std::vector<PropertyID>*& enumIds) override;
    void PrintOnConsole(const RefString& text) override;

    // The cells the entity's physics may end its moves in, and those it may not; each pair's
    // second message clears its list. Nothing without a physics component.
    void On0073(WorldEntity* entity, CellLocationVector& cells) override;
    void On00C7(WorldEntity* entity) override;
    void On0152(WorldEntity* entity, CellLocationVector& cells) override;
    void On0153(WorldEntity* entity) override;

    // The property source takes the value or collection, or removes the id, as the server's
    // own write (past the client's rules for networked entities).
    void On00E7(WorldEntity* entity, PropertyID id) override;
    void On000E(WorldEntity* entity, PropertyID id) override;
    void On0088(WorldEntity* entity, PropertyValue& value) override;
    void On0092(WorldEntity* entity, PropertyValue& value) override;
    void On0052(WorldEntity* entity, PropertyCollection& properties) override;
    // The running script of the data id and value stops at the time.
    void On00A7(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, double time) override;
    // The server's script runs: the script component starts (or resynchronises) the run of the
    // data id under the server's instance id; 0x18 does so for each request in order. The
    // mask of 0xA8 selects nothing on this client. 0x5A goes through the entity operations'
    // forwarder and needs a readable parameter record.
    void On005A(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, EmbeddedRecordSlot& params) override;
    void On00A8(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, EmbeddedRecordSlot& params,
                BitSet& mask) override;
    void On0018(WorldEntity* entity, std::vector<ScriptInvocation>& requests) override;
    // The server's damage reports: both messages hand the report, at its time, to the entity's
    // damage report component (type 23); nothing without one.
    void On0039(WorldEntity* entity, ScriptRunRecord& request, double time) override;
    void On0060(WorldEntity* entity, ScriptRunRecord& request, double time) override;
    // The intensity of the run of the data id and instance id (every run of the id for -1).
    void On0086(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, float amount) override;
    // The server's visual description becomes the model component's own (the model is built
    // again from it); nothing without the component.
    void On0089(WorldEntity* entity, VisualDesc& visual) override;
    // The server's timed starts of scripts the entity already has (counted as server runs).
    void On0063(WorldEntity* entity, std::vector<TimedMaskEntry>& entries) override;

    // The orientation override of the interpolation component of the entity the target id names
    // (the quad is the rotation, scalar part first); nothing without that entity or component.
    void On0072(WorldEntity* entity, std::uint32_t targetLow, std::uint32_t targetHigh, std::uint32_t (&quad)[4],
                double time) override;

    // The server's verdict on the player's moves: the entity's move prediction drops what the
    // server acknowledged and replays the rest. Nothing without that component or a record.
    void On00CC(WorldEntity* entity, EmbeddedRecordSlot& movement) override;

    // The target movement (component 33): a running move stops with the value; the move starts
    // again from the request of the movement-properties record with the value as its last
    // argument; the motion record joins the path following's snapshots. Nothing without the
    // component or a readable record.
    void On001B(WorldEntity* entity, std::uint32_t value) override;
    void On00ED(WorldEntity* entity, std::uint32_t value, EmbeddedRecordSlot& movement) override;
    void On00BD(WorldEntity* entity, MotionRecord& motion) override;

    // The smoothed movement controller on the entity's movement stack (component type 3) takes
    // the type match (0x30000033) and lets it go (0x30000034); nothing when the stack holds none.
    void On30000033(WorldEntity* entity) override;
    void On30000034(WorldEntity* entity) override;

    // The server's clear of the current map visualisation.
    void On015B(WorldEntity* entity) override;
    void On0158(WorldEntity* entity, Position& location, std::vector<MapPolyline>& markers, std::uint32_t part,
                std::uint32_t partCount) override;

    // The values messages 0xFC and 0xFB brought, by (key, subkey).
    const KeyedPropertyTable& GetKeyedValues() const noexcept { return m_keyedValues; }

private:
    void ReceiveDamageReport(WorldEntity* entity, const ScriptRunRecord& request, double time);

    MapVisualization m_map;
    KeyedPropertyTable m_keyedValues;
    TargetMovementCounts m_target;
    bool m_installed = false;
    std::uint32_t m_scriptRuns = 0;
    std::uint32_t m_intensityChanges = 0;
    std::uint32_t m_damageReports = 0;
};
