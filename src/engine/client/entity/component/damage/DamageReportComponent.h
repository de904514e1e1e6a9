// DamageReportComponent: entity component type 23, which shows the damage reports of its
// entity in time with the reaction the report asks for.
//
// A received report gets the next number of the process. One with a reaction script waits the
// entity's reaction delay (the interpolation delay: for kind-2 entities the local player's
// property 896) on the script timer queue; one due already, or without a script, starts at
// once. Starting shows the report's hits numbered 0 for vital 2 and, when the handler lets the
// reaction script run, runs it on the entity with the report's number (property 1166) and key
// (property 317) in its parameters; the script then asks for each vital's next hit
// (ShowVitalHit). A report without a script, whose script may not run or fails, or whose script
// ends, hands every entry not yet shown to the handler. Without a handler the entries are shown
// to nobody and no script runs.
//
// The game layer's handler decides what a report shows; it is installed with
// SetDamageReportHandler. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

// One damage of a report: the hit of the reaction that shows it, its damage type (one bit) and
// its amount.
struct DamageReportEntry {
    std::uint32_t hit = 0;
    std::uint32_t damageType = 0;
    float amount = 0.0f;
};

// A received damage report: its number (given on receipt), the reaction script key (0 = none)
// and the parameters of that script, the value the handler hears with the local player's
// notices, and the entries.
struct DamageReportData {
    std::uint32_t number = 0;
    std::uint32_t scriptKey = 0;
    ScriptRunParams params;
    std::uint32_t handlerValue = 0;
    std::vector<DamageReportEntry> entries;
};

// What the game layer does with the reports.
class DamageReportHandler {
public:
    virtual void AddScriptProperties(WorldEntity* entity, const DamageReportData& report, PropertyCollection& out) = 0;
    virtual void ShowDamageEntry(WorldEntity* entity, std::uint32_t reportNumber, const DamageReportEntry& entry) = 0;
    virtual void OnLocalReportStart(WorldEntity* entity, std::uint32_t value) = 0;
    virtual void OnLocalReportEnd(WorldEntity* entity, std::uint32_t value) = 0;
    virtual std::uint32_t GetVitalDamageMask(std::uint32_t vital) = 0;
    virtual bool WantsReactionScript(const DamageReportData& report) = 0;
    virtual bool KeepsEarlierReactions() = 0;

protected:
    ~DamageReportHandler() = default;
};
// Not owned; null removes it.
void SetDamageReportHandler(DamageReportHandler* handler) noexcept;
DamageReportHandler* GetDamageReportHandler() noexcept;

class DamageReportComponent final : public EntityComponentBase, public ScriptTimerOwner {
public:
    // {4BF3BBF2-7E94-4DF4-AA1D-EB84269CFA82}
    static constexpr CLSID ClassId = MakeGuid(0x4BF3BBF2, 0x7E94, 0x4DF4, 0xAA1D, 0xEB84269CFA82ull);
    // {E17BE7D9-8244-43A2-8B4B-DA592671D9BA}
    static constexpr IID InterfaceId = MakeGuid(0xE17BE7D9, 0x8244, 0x43A2, 0x8B4B, 0xDA592671D9BAull);
    static constexpr std::uint32_t kComponentType = 23;
    static constexpr PropertyID kReportNumberProperty = 1166;
    static constexpr PropertyID kScriptKeyProperty = 317;

    DamageReportComponent() = default;

    const GUID* GetClassID() override { return &ClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    void Serialize(Archive&) override {}
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&) override;

    // Takes a report at the time (both entry points behave alike).
    void ReceiveDamageReport(const DamageReportData& report, double time);
    // The reaction script asks for the next hit of the vital; the run's parameters carry the
    // report's number.
    void ShowVitalHit(std::uint32_t vital, const ScriptRunParams& run);
    // The reaction script of the report ended: status 3 ends the report; a stopped script
    // finishes a report that made room for a newer one and ends any other; one that ran to its
    // end finishes it.
    void OnReactionDone(std::uint32_t reportNumber, std::int32_t status, bool stopped);

    // ScriptTimerOwner: a waiting report is due.
    void OnScriptTimer(const ScriptTimerInfo& info) override;

    bool IsActive(std::uint32_t number) const { return m_active.count(number) != 0; }
    bool IsPending(std::uint32_t number) const { return m_pending.count(number) != 0; }
    bool HasRunningScript(std::uint32_t number) const { return m_scriptKeys.count(number) != 0; }

protected:
    ~DamageReportComponent() override;
    const IID& GetOwnInterfaceId() const override { return InterfaceId; }

private:
    struct Active {
        std::map<std::uint32_t, std::uint32_t> nextHit; // vital -> next hit to show
        std::unique_ptr<DamageReportData> report;
    };
    struct Pending {
        std::unique_ptr<DamageReportData> report;
        std::uint32_t slot = kInvalidScriptTimerSlot;
    };

    void StartReport(std::unique_ptr<DamageReportData> report);
    void ShowHits(std::uint32_t number, std::uint32_t hit, std::uint32_t vital);
    void FinishReport(std::uint32_t number);
    void EndReport(std::uint32_t number);
    void StopEarlierScripts();
    bool IsLocal() const;

    std::map<std::uint32_t, Active> m_active;
    std::map<std::uint32_t, std::uint32_t> m_scriptKeys; // report -> its running reaction's key
    std::map<std::uint32_t, Pending> m_pending;
    std::set<std::uint32_t> m_finished;
};

// The report number a reaction run's parameters carry (property 1166), or 0.
std::uint32_t GetReportNumber(const ScriptRunParams& run);
// When a report with a reaction script received at time starts: after the reaction delay, or
// at once (-1) for a delay below zero or one that is not a finite number (a server-sent
// infinite delay would otherwise hold the report for ever).
double DamageReportDueTime(double time, float delay) noexcept;

HRESULT CreateDamageReportComponent(EntityConstructionRequest& request, EntityComponent** out);
// Files the class factory and installs the creator in the client's component sequence.
void RegisterDamageReportComponent();

struct DamageReportCounts {
    std::uint64_t made = 0;
    std::uint64_t received = 0;
    std::uint64_t entriesShown = 0;
};
DamageReportCounts GetDamageReportCounts() noexcept;
