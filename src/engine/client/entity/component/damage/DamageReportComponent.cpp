/*
 * Plays received damage reports on one entity. A report either waits on the script timer queue or
 * goes straight to StartReport, which files it in m_active, shows its first hits and may run the
 * reaction script. That script comes back through ShowVitalHit for further hits and through the
 * observer to OnReactionDone when it ends. The report number ties timer, script parameters,
 * observer and maps together. Handler and script calls can change the maps, so the steps after
 * such calls look the number up again.
 */
#include "engine/client/entity/component/damage/DamageReportComponent.h"

#include <cmath>
#include <new>

#include "core/object/ClassFactory.h"
#include "core/serialize/Archive.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/client/movement/MovementEntityServices.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/PlainCallbackObject.h"

namespace {

constexpr std::uint32_t kFirstHitVital = 2;
constexpr std::int32_t kStatusFailed = 3;
constexpr std::uint32_t kRunFlagsCleared = 0xF;
constexpr std::uint32_t kRunFlagReaction = 0x10;
constexpr std::int32_t kAnyScript = -1;

DamageReportHandler* g_handler = nullptr;
// Incremented before use, so the first report is number 1 and 0 can stand for "no report" in
// GetReportNumber and ShowVitalHit.
std::uint32_t g_reportCounter = 0;
DamageReportCounts g_counts;

// Gives null for a null entity and for a component of another class, so a late script end on such
// an entity is ignored.
DamageReportComponent* ReportComponentOf(WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<DamageReportComponent*>(entity->GetComponent(23)) : nullptr;
}

// Hears the end of one report's reaction script and passes it to the entity's component.
class DamageReportObserver final : public PlainCallbackObject<ScriptRunCallbackInterface> {
public:
    // {A3D1F6C2-5B7E-4C9A-8E21-6F4D3B2A1C97}: our own id.
    static constexpr CLSID ClassId = MakeGuid(0xA3D1F6C2, 0x5B7E, 0x4C9A, 0x8E21, 0x6F4D3B2A1C97ull);

    // Holds the number and no component pointer; the component is looked up through the entity
    // when the script ends.
    explicit DamageReportObserver(std::uint32_t number) : m_number(number) {}

    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override { archive.SerializeUInt32(m_number); }
    void OnScriptFinished(WorldEntity* entity, std::uint32_t, std::int32_t status, std::uint8_t stopped) override
    {
        if (DamageReportComponent* component = ReportComponentOf(entity))
            component->OnReactionDone(m_number, status, stopped != 0);
    }

private:
    ~DamageReportObserver() override = default;
    std::uint32_t m_number;
};

} // namespace

void SetDamageReportHandler(DamageReportHandler* handler) noexcept
{
    g_handler = handler;
}

DamageReportHandler* GetDamageReportHandler() noexcept
{
    return g_handler;
}

double DamageReportDueTime(double time, float delay) noexcept
{
    // Time 100 with delay 0.25 gives 100.25; a delay of -0.5, NaN or infinity gives -1, which
    // ReceiveDamageReport takes as "start now".
    return std::isfinite(delay) && delay >= 0.0f ? time + delay : -1.0;
}

std::uint32_t GetReportNumber(const ScriptRunParams& run)
{
    std::int32_t number = 0;
    return run.properties.GetInt(DamageReportComponent::kReportNumberProperty, number)
               ? static_cast<std::uint32_t>(number)
               : 0u;
}

DamageReportComponent::~DamageReportComponent()
{
    // The queued timers carry this component as their owner, so they must leave the queue before
    // it is destroyed.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) {
        for (auto& [number, pending] : m_pending) {
            queue->Unqueue(pending.slot);
            queue->FreeSlot(pending.slot);
        }
    }
}

void DamageReportComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&)
{
    SetEntity(entity);
    result = S_OK;
}

bool DamageReportComponent::IsLocal() const
{
    return GetEntity() != nullptr && IsLocalPlayer(GetEntity());
}

void DamageReportComponent::ReceiveDamageReport(const DamageReportData& data, double time)
{
    if (GetEntity() == nullptr) return;
    // The number is written into a private copy, as the caller's data is const, and that copy is
    // then moved from m_pending to m_active.
    auto report = std::make_unique<DamageReportData>(data);
    report->number = ++g_reportCounter;
    ++g_counts.received;
    const double due = report->scriptKey != 0 ? DamageReportDueTime(time, GetInterpolationDelay(GetEntity())) : -1.0;
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (due < 0.0 || queue == nullptr || due < queue->CurrentTime()) {
        StartReport(std::move(report));
        return;
    }
    const std::uint32_t number = report->number;
    Pending pending;
    pending.report = std::move(report);
    // The number goes along as the timer's word; OnScriptTimer uses it to find the entry in
    // m_pending.
    queue->AddTimer(pending.slot, this, due, number);
    // A report that cannot wait is dropped.
    if (!queue->IsQueued(pending.slot)) return;
    m_pending.emplace(number, std::move(pending));
}

void DamageReportComponent::OnScriptTimer(const ScriptTimerInfo& info)
{
    // The slot is given back first, because once the entry leaves m_pending the destructor no
    // longer sees it.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) {
        queue->Unqueue(info.slot);
        queue->FreeSlot(info.slot);
    }
    const auto it = m_pending.find(info.ownerWord);
    if (it == m_pending.end()) return;
    // Moved out before the erase, which would otherwise destroy the report with its Pending entry.
    std::unique_ptr<DamageReportData> report = std::move(it->second.report);
    m_pending.erase(it);
    StartReport(std::move(report));
}

void DamageReportComponent::StartReport(std::unique_ptr<DamageReportData> report)
{
    const std::uint32_t number = report->number;
    // A number that is already active keeps its first report and the second is dropped.
    if (m_active.count(number) != 0) return;
    Active& active = m_active[number];
    active.report = std::move(report);
    const DamageReportData& filed = *active.report;
    if (IsLocal() && g_handler != nullptr) g_handler->OnLocalReportStart(GetEntity(), filed.handlerValue);
    ShowHits(number, 0, kFirstHitVital);
    if (filed.scriptKey == 0 || g_handler == nullptr || !g_handler->WantsReactionScript(filed)) {
        FinishReport(number);
        return;
    }
    // This report has no entry in m_scriptKeys yet, so it is not among the scripts stopped here.
    if (!g_handler->KeepsEarlierReactions()) StopEarlierScripts();
    // The earlier reactions' ends may have taken this report out too.
    const auto it = m_active.find(number);
    if (it == m_active.end()) return;
    const DamageReportData& current = *it->second.report;
    // The additions go into a copy, which leaves the filed report's own parameters as received.
    ScriptRunParams params(current.params);
    g_handler->AddScriptProperties(GetEntity(), current, params.properties);
    params.properties.SetInt(kReportNumberProperty, static_cast<std::int32_t>(number));
    params.properties.SetEnum(kScriptKeyProperty, current.scriptKey);
    // Clears the low four bits and sets 0x10: flags of 0x23 become 0x20 and then 0x30.
    params.flags = (params.flags & ~kRunFlagsCleared) | kRunFlagReaction;
    // Copied out because the script may end inside the run call, which frees the report that
    // current refers to.
    const std::uint32_t key = current.scriptKey;
    auto* observer = new DamageReportObserver(number);
    // Recorded before the run, so that a script which ends at once has its entry removed by
    // EndReport and none is left behind.
    m_scriptKeys[number] = key;
    const HRESULT result = RunEntityScriptEx(GetEntity(), key, params, observer, 0);
    observer->Release();
    if (result < 0) {
        m_scriptKeys.erase(number);
        if (m_active.count(number) != 0) EndReport(number);
    }
}

void DamageReportComponent::ShowVitalHit(std::uint32_t vital, const ScriptRunParams& run)
{
    const std::uint32_t number = GetReportNumber(run);
    const auto it = number != 0 ? m_active.find(number) : m_active.end();
    if (it == m_active.end()) return;
    // A vital's first request finds 0 and is raised to 1, as hit 0 was dealt with at the start. It
    // shows hit 1 and stores 2, so the next request shows hit 2. The counter moves on before the
    // handler is called.
    std::uint32_t& next = it->second.nextHit[vital];
    if (next == 0) next = 1;
    const std::uint32_t hit = next;
    next = hit + 1;
    ShowHits(number, hit, vital);
}

void DamageReportComponent::ShowHits(std::uint32_t number, std::uint32_t hit, std::uint32_t vital)
{
    const auto it = m_active.find(number);
    if (it == m_active.end() || g_handler == nullptr) return;
    const std::uint32_t mask = g_handler->GetVitalDamageMask(vital);
    std::vector<DamageReportEntry>& entries = it->second.report->entries;
    for (auto entry = entries.begin(); entry != entries.end();) {
        // With a mask of 0x6, an entry of hit 1 and type 0x4 is shown for hit 1, while one of type
        // 0x8 stays in the list for FinishReport.
        if (entry->hit == hit && (entry->damageType & mask) != 0) {
            // Copied and erased before the handler hears of it, so FinishReport cannot show the
            // same entry again.
            const DamageReportEntry shown = *entry;
            entry = entries.erase(entry);
            ++g_counts.entriesShown;
            g_handler->ShowDamageEntry(GetEntity(), number, shown);
        } else {
            ++entry;
        }
    }
}

void DamageReportComponent::FinishReport(std::uint32_t number)
{
    const auto it = m_active.find(number);
    if (it == m_active.end()) return;
    // Takes the entries out first and walks a local list, whatever hit or vital they belong to, so
    // a handler that ends the report does not disturb the loop.
    std::vector<DamageReportEntry> left = std::move(it->second.report->entries);
    it->second.report->entries.clear();
    if (g_handler != nullptr) {
        for (const DamageReportEntry& entry : left) {
            ++g_counts.entriesShown;
            g_handler->ShowDamageEntry(GetEntity(), number, entry);
        }
    }
    EndReport(number);
}

// Removes the number from all three maps before the handler is told, so IsActive is already false
// in OnLocalReportEnd. A second call for the same number finds nothing and sends no second notice.
void DamageReportComponent::EndReport(std::uint32_t number)
{
    m_scriptKeys.erase(number);
    m_finished.erase(number);
    const auto it = m_active.find(number);
    if (it == m_active.end()) return;
    std::unique_ptr<DamageReportData> report = std::move(it->second.report);
    m_active.erase(it);
    if (IsLocal() && g_handler != nullptr) g_handler->OnLocalReportEnd(GetEntity(), report->handlerValue);
}

void DamageReportComponent::StopEarlierScripts()
{
    // A copy, because each stop can come back through OnReactionDone and erase from m_scriptKeys
    // during the loop.
    const std::map<std::uint32_t, std::uint32_t> running = m_scriptKeys;
    for (const auto& [number, key] : running) {
        if (m_active.count(number) == 0) continue;
        // Marked before the stop, so that OnReactionDone finishes the report and shows its
        // remaining entries instead of just ending it.
        m_finished.insert(number);
        StopEntityScript(GetEntity(), key, kAnyScript, 0.0f);
    }
}

void DamageReportComponent::OnReactionDone(std::uint32_t number, std::int32_t status, bool stopped)
{
    if (status == kStatusFailed) {
        EndReport(number);
    } else if (stopped && m_finished.count(number) == 0) {
        EndReport(number);
    } else {
        FinishReport(number);
    }
}

HRESULT CreateDamageReportComponent(EntityConstructionRequest&, EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    auto* component = new (std::nothrow) DamageReportComponent();
    *out = component;
    if (component == nullptr) return E_OUTOFMEMORY;
    ++g_counts.made;
    return S_OK;
}

void RegisterDamageReportComponent()
{
    RegisterClassFactoryOnce<DamageReportComponent>(DamageReportComponent::ClassId);
    SetClientComponentCreator(DamageReportComponent::kComponentType, &CreateDamageReportComponent);
}

DamageReportCounts GetDamageReportCounts() noexcept
{
    return g_counts;
}
