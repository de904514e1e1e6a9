// The damage report component (type 23): takes the damage reports of its entity, shows each
// when its reaction delay has passed, runs the report's reaction script on the entity's script
// component and hands the damage entries to the game layer's handler in the steps the script
// asks for (a vital at a time), so that numbers appear in time with the animation. A report
// without a reaction script, or whose script is stopped to make room for a newer one, hands
// over every entry not yet shown at once. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/component/damage/DamageEvent.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

class PropertyCollection;
class ScriptRunContext;

inline constexpr std::uint32_t kComponentDamageReport = 23;
inline constexpr std::uint32_t kPropertyReactionDelay = 896;
inline constexpr std::uint32_t kPropertyReportNumber = 1166;
inline constexpr std::uint32_t kPropertyReactionScriptKey = 317;
// The vital whose hit 0 entries are shown as soon as a report starts.
inline constexpr std::uint32_t kFirstShownVital = 2;

// What the game layer does with reports (the game state owns it; until it lands nothing is
// installed and reports are shown to no one, their scripts still run).
class DamageReportHandler {
public:
    // {0B3BB1B8-2B71-4740-BF54-07A30EB67A13}
    static constexpr IID ServiceId = MakeGuid(0x0B3BB1B8, 0x2B71, 0x4740, 0xBF54, 0x07A30EB67A13ull);

    virtual void AddScriptProperties(WorldEntity* entity, const DamageEvent& report, PropertyCollection& out) = 0;
    virtual void ShowDamageEntry(WorldEntity* entity, std::uint32_t reportNumber, const DamageEntry& entry) = 0;
    virtual void OnLocalReportStart(WorldEntity* entity, std::uint32_t value) = 0;
    virtual void OnLocalReportEnd(WorldEntity* entity, std::uint32_t value) = 0;
    virtual std::uint32_t GetVitalDamageMask(std::uint32_t vital) = 0;
    virtual bool WantsReactionScript(const DamageEvent& report) = 0;
    virtual bool KeepsEarlierReactions() = 0;

protected:
    ~DamageReportHandler() = default;
};
void SetDamageReportHandler(DamageReportHandler* handler) noexcept;
DamageReportHandler* GetDamageReportHandler() noexcept;

class DamageReportComponent final : public EntityComponentBase, public ScriptTimerOwner {
public:
    // {4BF3BBF2-7E94-4DF4-AA1D-EB84269CFA82}
    static constexpr CLSID ClassId = MakeGuid(0x4BF3BBF2, 0x7E94, 0x4DF4, 0xAA1D, 0xEB84269CFA82ull);
    // {E17BE7D9-8244-43A2-8B4B-DA592671D9BA}
    static constexpr IID ObjectInterfaceId = MakeGuid(0xE17BE7D9, 0x8244, 0x43A2, 0x8B4B, 0xDA592671D9BAull);

    static HRESULT CreateInstance(EntityComponent** out);

    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentDamageReport; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;

    // Takes a copy of the report (only while the component has an entity): shown now when it
    // has no reaction script or its due time has passed, else when the script timer queue
    // reaches it. The report's number is returned (0 when nothing was taken).
    std::uint32_t ReceiveDamageReport(const DamageEvent& report, double time);
    // The reaction script asks for the next hit of a vital.
    void ShowVitalHit(std::uint32_t vital, const ScriptRunContext& context);
    // The reaction script ended: status 3 ends the report; a stopped script finishes a report
    // that was stopped for a newer one and ends any other; a script that ran out finishes it.
    void OnReactionDone(std::uint32_t reportNumber, std::int32_t status, bool stopped);

    void OnScriptTimer(const ScriptTimerInfo& info) override;

    std::uint32_t PendingCount() const noexcept { return static_cast<std::uint32_t>(m_pending.size()); }
    std::uint32_t ActiveCount() const noexcept { return static_cast<std::uint32_t>(m_active.size()); }
    bool IsActive(std::uint32_t reportNumber) const { return m_active.count(reportNumber) != 0; }

protected:
    ~DamageReportComponent() override;
    const IID& GetOwnInterfaceId() const override { return ObjectInterfaceId; }

private:
    struct Active {
        DamageEvent report;
        // Vital -> the next hit number to show (the first is 1).
        std::map<std::uint32_t, std::uint32_t> nextHit;
    };
    struct Pending {
        DamageEvent report;
        std::uint32_t timer = kInvalidScriptTimerSlot;
    };

    double ReactionDelay() const;
    void StartReport(std::uint32_t number, DamageEvent report);
    void ShowHits(std::uint32_t number, std::uint32_t hit, std::uint32_t vital);
    void FinishReport(std::uint32_t number);
    void EndReport(std::uint32_t number);
    void StopEarlierScripts();

    std::map<std::uint32_t, Active> m_active;
    std::map<std::uint32_t, std::uint32_t> m_scriptInstances;
    std::map<std::uint32_t, Pending> m_pending;
    std::set<std::uint32_t> m_finished;
};

// Process-wide counts the shutdown log reports.
struct DamageReportCounts {
    std::uint32_t components = 0;
    std::uint32_t reports = 0;
    std::uint32_t reactionScripts = 0;
};
DamageReportCounts GetDamageReportCounts() noexcept;

// The reaction delay a stored value of property 896 stands for: a value that is not a finite
// number counts as no delay (0), so a damaged value can neither hold a report back for ever
// nor poison the due time.
double ReactionDelayFromProperty(float value) noexcept;

// The report number a reaction script's run context carries (property 1166), or 0.
std::uint32_t GetReportNumber(const ScriptRunContext& context);
