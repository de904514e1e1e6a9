/*
 * Carries a damage report from receipt to its end. ReceiveDamageReport numbers it and either
 * starts it or parks it behind a timer; StartReport makes it active, shows its first entries and
 * runs the reaction script. The script then asks for more through ShowVitalHit, and an observer
 * reports its end to OnReactionDone. Entries leave the report as ShowHits shows them, so
 * FinishReport hands over only the rest, while EndReport drops the record without showing
 * anything. The handler and the report counter are shared by all components.
 */
#include "engine/shared/script/component/DamageReportComponent.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"

namespace {

// Not owned. Null means no handler is installed, so the code below tests it before each call.
DamageReportHandler* g_damageHandler = nullptr;
DamageReportCounts g_damageCounts;
// Raised before use, so the first report gets number 1 and 0 can mean that no report was taken.
std::uint32_t g_lastDamageReport = 0;

// The reaction script's observer: it tells the component how the script ended.
class DamageReportObserver final : public ScriptRunCallbackInterface {
public:
    DamageReportObserver(DamageReportComponent* component, std::uint32_t number)
        : m_component(component), m_number(number)
    {
        // The reference keeps the component alive until the observer is destroyed, so a script
        // that ends late still has a valid target.
        m_component->AddRef();
    }
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid != ScriptRunCallbackInterface::InterfaceId && iid != IID_Base) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<ScriptRunCallbackInterface*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t count = --m_refs;
        if (count == 0) delete this;
        return count;
    }
    void OnScriptFinished(WorldEntity*, std::uint32_t, std::int32_t status, std::uint8_t stopped) override
    {
        m_component->OnReactionDone(m_number, status, stopped != 0);
    }

private:
    ~DamageReportObserver() override { m_component->Release(); }
    DamageReportComponent* m_component;
    std::uint32_t m_number;
    // Starts at 1 for the creator, which StartReport gives up once RunScriptEx has returned.
    std::uint32_t m_refs = 1;
};

// A match in either half is enough: types 0x1 and 0x6 with mask 0x4 give 0x7 & 0x4, which is not
// 0. A mask of 0 matches nothing.
bool HasTypeInMask(const DamageEntry& entry, std::uint32_t mask)
{
    return ((entry.reportA.GetRepresentedTypes() | entry.reportB.GetRepresentedTypes()) & mask) != 0;
}

} // namespace

void SetDamageReportHandler(DamageReportHandler* handler) noexcept
{
    g_damageHandler = handler;
}

DamageReportHandler* GetDamageReportHandler() noexcept
{
    return g_damageHandler;
}

// Reads back the number StartReport put in the run parameters. A missing, non-integer, zero or
// negative value gives 0.
std::uint32_t GetReportNumber(const ScriptRunContext& context)
{
    PropertyValue value;
    std::int32_t number = 0;
    if (context.GetParams().properties.Get(kPropertyReportNumber, value) && value.GetInt(number) && number > 0)
        return static_cast<std::uint32_t>(number);
    return 0;
}

DamageReportCounts GetDamageReportCounts() noexcept
{
    return g_damageCounts;
}

HRESULT DamageReportComponent::CreateInstance(EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    auto* component = new (std::nothrow) DamageReportComponent();
    if (component != nullptr) ++g_damageCounts.components;
    *out = component;
    return component != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The timers were added with this component as their owner, so their slots are given back before
// it goes.
DamageReportComponent::~DamageReportComponent()
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue())
        for (auto& [number, pending] : m_pending)
            queue->Release(pending.timer);
}

void DamageReportComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&)
{
    SetEntity(entity);
    result = S_OK;
}

// Without a local player the component's own entity supplies the delay. The result can be
// negative, which ReceiveDamageReport takes as no wait.
double DamageReportComponent::ReactionDelay() const
{
    // The local player's delay applies to every report the player sees.
    WorldEntity* source = GetLocalPlayerEntity();
    if (source == nullptr) source = GetEntity();
    PropertyValue value;
    float delay = 0.0f;
    if (source == nullptr || !EntityProperties::Inq(source, kPropertyReactionDelay, value) || !value.GetFloat(delay))
        return 0.0;
    return ReactionDelayFromProperty(delay);
}

double ReactionDelayFromProperty(float value) noexcept
{
    return std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

std::uint32_t DamageReportComponent::ReceiveDamageReport(const DamageEvent& report, double time)
{
    if (GetEntity() == nullptr) return 0;
    const std::uint32_t number = ++g_lastDamageReport;
    ++g_damageCounts.reports;
    double due = -1.0;
    if (report.GetDataID() != kInvalidDamageDataID) {
        const double delay = ReactionDelay();
        if (delay >= 0.0) due = time + delay;
    }
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    // A due time of -1 means start now. With time 10.0 and delay 0.5 the report is due at 10.5: it
    // waits if the queue stands at 10.2 and starts at once at 10.6. A due time equal to the
    // queue's time still goes through the timer.
    if (due < 0.0 || queue == nullptr || due < queue->CurrentTime()) {
        StartReport(number, report);
        return number;
    }
    // The record is filed first because AddTimer fills in its timer slot. If the slot is still
    // invalid afterwards, no timer will come, so the record is taken out again.
    Pending& pending = m_pending[number];
    pending.report = report;
    queue->AddTimer(pending.timer, this, due, number);
    if (pending.timer == kInvalidScriptTimerSlot) {
        m_pending.erase(number);
        return 0;
    }
    return number;
}

void DamageReportComponent::OnScriptTimer(const ScriptTimerInfo& info)
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(info.slot);
    const auto it = m_pending.find(info.ownerWord);
    if (it == m_pending.end()) return;
    // The owner word is the report number. The report is moved out and its pending record erased
    // before the start, so a number is never pending and active at once.
    DamageEvent report = std::move(it->second.report);
    m_pending.erase(it);
    StartReport(info.ownerWord, std::move(report));
}

void DamageReportComponent::StartReport(std::uint32_t number, DamageEvent report)
{
    if (m_active.count(number) != 0) return;
    // References into a std::map survive changes to other keys, so this one stays valid while
    // StopEarlierScripts ends other reports.
    Active& active = m_active[number];
    active.report = std::move(report);
    WorldEntity* entity = GetEntity();
    if (g_damageHandler != nullptr && IsLocalPlayer(entity))
        g_damageHandler->OnLocalReportStart(entity, active.report.eventWord);
    ShowHits(number, 0, kFirstShownVital);

    const std::uint32_t key = active.report.GetDataID();
    if (key == kInvalidDamageDataID ||
        (g_damageHandler != nullptr && !g_damageHandler->WantsReactionScript(active.report))) {
        FinishReport(number);
        return;
    }
    // This report has no entry in m_scriptInstances yet, so the sweep cannot stop it.
    if (g_damageHandler == nullptr || !g_damageHandler->KeepsEarlierReactions()) StopEarlierScripts();

    ScriptRunParams params = active.report.GetRunParams();
    if (g_damageHandler != nullptr) {
        PropertyCollection extra;
        g_damageHandler->AddScriptProperties(entity, active.report, extra);
        // Only missing properties are added, so the report's own values win over the handler's.
        params.properties.AddMissingFrom(extra);
    }
    // Set after the merge, so that neither the report nor the handler can supply another number;
    // ShowVitalHit finds the report by it.
    params.properties.SetInt(kPropertyReportNumber, static_cast<std::int32_t>(number));
    params.properties.SetEnum(kPropertyReactionScriptKey, key);
    // Clears the low four bits and sets 0x10, keeping the others: 0x23 becomes 0x30.
    params.flags = (params.flags & ~0xFu) | 0x10u;

    ScriptComponent* scripts = ScriptComponent::Of(entity);
    auto* observer = new (std::nothrow) DamageReportObserver(this, number);
    std::int32_t id = -1;
    const HRESULT result = scripts != nullptr ? scripts->RunScriptEx(key, params, observer, id) : E_FAIL;
    if (observer != nullptr) observer->Release();
    // When no script was started, the report ends here and the entries still left are not shown.
    if (FAILED(result) || result == S_FALSE) {
        if (m_active.count(number) != 0) EndReport(number);
        return;
    }
    ++g_damageCounts.reactionScripts;
    // The script may already have finished inside RunScriptEx. Its id is kept only while both
    // report and instance still exist, or a stale id would stay in m_scriptInstances.
    if (id != -1 && m_active.count(number) != 0 && scripts->IsInstanceFiled(key, static_cast<std::uint32_t>(id)))
        m_scriptInstances[number] = static_cast<std::uint32_t>(id);
}

void DamageReportComponent::ShowVitalHit(std::uint32_t vital, const ScriptRunContext& context)
{
    const std::uint32_t number = GetReportNumber(context);
    const auto it = m_active.find(number);
    if (number == 0 || it == m_active.end()) return;
    // Each vital counts its own hits. A new map entry is 0 and becomes 1, so the first call shows
    // hit 1 and the next hit 2, even if no entry matched. Hit 0 is left to StartReport.
    std::uint32_t& next = it->second.nextHit[vital];
    if (next == 0) next = 1;
    const std::uint32_t hit = next++;
    ShowHits(number, hit, vital);
}

void DamageReportComponent::ShowHits(std::uint32_t number, std::uint32_t hit, std::uint32_t vital)
{
    const auto it = m_active.find(number);
    if (it == m_active.end()) return;
    const std::uint32_t mask = g_damageHandler != nullptr ? g_damageHandler->GetVitalDamageMask(vital) : 0;
    DamageEvent& report = it->second.report;
    std::vector<DamageEntry> shown;
    // Matching entries are removed and copied before the handler is called, so none is shown twice
    // and the loop below no longer depends on the report. Without a handler the mask is 0 and the
    // entries stay.
    report.RemoveEntriesIf([&](const DamageEntry& entry) {
        if (entry.orderKey != hit || !HasTypeInMask(entry, mask)) return false;
        shown.push_back(entry);
        return true;
    });
    if (g_damageHandler != nullptr)
        for (const DamageEntry& entry : shown)
            g_damageHandler->ShowDamageEntry(GetEntity(), number, entry);
}

void DamageReportComponent::OnReactionDone(std::uint32_t number, std::int32_t status, bool stopped)
{
    if (status == 3) {
        EndReport(number);
    } else if (stopped) {
        // The mark was set by StopEarlierScripts, and erasing it uses it up.
        if (m_finished.erase(number) != 0)
            FinishReport(number);
        else
            EndReport(number);
    } else {
        FinishReport(number);
    }
}

void DamageReportComponent::FinishReport(std::uint32_t number)
{
    const auto it = m_active.find(number);
    if (it == m_active.end()) return;
    if (g_damageHandler != nullptr)
        for (const auto& [key, entry] : it->second.report.GetEntries())
            g_damageHandler->ShowDamageEntry(GetEntity(), number, entry);
    EndReport(number);
}

// Calling this again for the same number does nothing, so the handler hears of an end once. The
// event word is copied before the erase, and the report is no longer active when the handler is
// told.
void DamageReportComponent::EndReport(std::uint32_t number)
{
    m_scriptInstances.erase(number);
    const auto it = m_active.find(number);
    if (it == m_active.end()) return;
    const std::uint32_t value = it->second.report.eventWord;
    m_active.erase(it);
    WorldEntity* entity = GetEntity();
    if (g_damageHandler != nullptr && IsLocalPlayer(entity)) g_damageHandler->OnLocalReportEnd(entity, value);
}

void DamageReportComponent::StopEarlierScripts()
{
    // Works on a copy, because a stopped script can reach EndReport through its observer and erase
    // from m_scriptInstances during the loop.
    const std::map<std::uint32_t, std::uint32_t> running = m_scriptInstances;
    for (const auto& [number, id] : running) {
        const auto it = m_active.find(number);
        if (it == m_active.end() || id == 0xFFFFFFFFu) continue;
        // The mark must be in place before the stop, since OnReactionDone may run inside that call
        // and would otherwise drop the unshown entries.
        m_finished.insert(number);
        StopEntityScript(GetEntity(), it->second.report.GetDataID(), static_cast<std::int32_t>(id), 0.0f);
    }
}
