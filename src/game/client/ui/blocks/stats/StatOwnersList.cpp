/*
 * Builds the owner, stat and sub-stat rows in small steps. Both stat notices feed AddOwner, which
 * queues an owner once, and OnBatchEnd opens the gate: until the first batch ends, owners only
 * collect in m_pending. After that, BuildPending works on the front of the queue, with m_progress
 * holding the next stat for that owner, so the two must change together. m_rows remembers finished
 * and half-built owner rows, which is how a later slice finds its place again.
 */
#include "game/client/ui/blocks/stats/StatOwnersList.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/stats/StatRegistryNotices.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "platform/crt/Utf16.h"

namespace {

// The context comes back as a void pointer, so it must have been registered as a StatOwnersList
// pointer; the cast undoes no base-class offset.
void OwnersBatchEnd(void* list) { static_cast<StatOwnersList*>(list)->OnBatchEnd(); }
void OwnersValueChanged(void* list) { static_cast<StatOwnersList*>(list)->OnValueChanged(); }

// The row's property holds the element id of the child, not the child itself; a row without that
// property, or without such a descendant, gives null.
UIElement* OwnersRowChild(UIElement& row, PropertyID idProperty)
{
    std::uint32_t id = 0;
    return row.GetEnumProperty(idProperty, id) ? row.FindDescendant(id) : nullptr;
}

bool OwnersRowName(const UIElement* row, RefWString& out)
{
    StringInfo name;
    if (row == nullptr || !row->GetStringInfoProperty(StatOwnersList::kRowName, name) || !name.Resolve(true, false))
        return false;
    out = name.GetText(false);
    return true;
}

} // namespace

StatOwnersList::StatOwnersList(LayoutDesc* layout, const ElementDesc& desc) : StatList(layout, desc)
{
    std::uint32_t ownerRow = 0;
    // The chain stops at the first failure, so m_hasLayouts stays true only when the base layouts,
    // the row id and the row layout were all found.
    m_hasLayouts = m_hasLayouts && GetEnumProperty(kOwnerRowId, ownerRow) && GetDataIDProperty(kOwnerRowLayout, m_ownerRowLayout);
    m_ownerRowId = ownerRow;
    SetSortFunction(&StatOwnersList::CompareByName, 1);
    // The item test names the rows to hide: those whose shown cell never got a value.
    SetFilter([](const UIElement* row) { return !IsRowFlagged(row); });
    if (!m_hasLayouts) return;
    ECM_Game89::Subscribe(kId_1000039D, this);
    ECM_Game89::Subscribe(kId_1000039C, this);
    if (StatValueRegistry* registry = StatValueRegistry::Current()) registry->AddBatchCallback(&OwnersBatchEnd, this);
    m_subscribed = true;
}

StatOwnersList::~StatOwnersList()
{
    // The registry holds this list as a raw callback context, so both kinds of callback must go
    // before the list does.
    if (StatValueRegistry* registry = StatValueRegistry::Current()) {
        registry->RemoveBatchCallback(&OwnersBatchEnd, this);
        registry->RemoveChangeCallbacks(this);
    }
    RequestBuild(false);
}

void StatOwnersList::RecvNotice_1000039D(NoticeRecord* owners)
{
    if (owners == nullptr) return;
    // Only the keys matter here; the cells' values do not come from this notice's property
    // collections.
    for (const auto& owner : *reinterpret_cast<const StatRegistryNotices::OwnerProperties*>(owners)) AddOwner(owner.key);
}

void StatOwnersList::RecvNotice_1000039C(std::int32_t owner, std::int32_t, std::int32_t, bool, NoticeObject*)
{
    AddOwner(static_cast<std::uint32_t>(owner));
}

void StatOwnersList::RequestBuild(bool on)
{
    // Repeated calls with the same state do nothing, so one update request is added per start and
    // removed per stop.
    if (on == m_building) return;
    m_building = on;
    if (on)
        AddUpdateRequest(kBuildUpdate);
    else
        RemoveUpdateRequest(kBuildUpdate);
}

void StatOwnersList::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kBuildUpdate && m_building) BuildPending();
    StatList::OnUpdateRequest(kind, argument);
}

void StatOwnersList::AddOwner(std::uint32_t owner)
{
    if (m_rows.count(owner) != 0) return;
    // An owner named twice before its rows are built is queued once.
    if (std::find(m_pending.begin(), m_pending.end(), owner) != m_pending.end()) return;
    // A queue that already holds owners needs no new request: either a build is running, or
    // OnBatchEnd will start it. Pushing at the back leaves the front owner, and the m_progress
    // that belongs to it, untouched.
    if (m_pending.empty() && m_started) RequestBuild(true);
    m_pending.push_back(owner);
}

UIElement* StatOwnersList::GetOwnerRow(std::uint32_t owner) const
{
    const auto found = m_rows.find(owner);
    return found != m_rows.end() ? found->second : nullptr;
}

UIElement* StatOwnersList::FindOrCreateOwnerRow(std::uint32_t owner)
{
    if (UIElement* row = GetOwnerRow(owner)) return row;
    UIElementManager* manager = GetUIElementManager();
    UIElement* row = manager != nullptr ? manager->CreateElementFromLayout(nullptr, m_ownerRowLayout.did, m_ownerRowId) : nullptr;
    if (row == nullptr) return nullptr;
    row->SetDataIDProperty(kOwnerProperty, DataID::Raw(owner, 0));
    StringInfo name;
    // The owner key doubles as the id of the database record that supplies the name. An owner
    // without one still gets a row, just no name text.
    if (InqDBPropertyStringInfo(owner, kOwnerName, name)) {
        SetElementText(OwnersRowChild(*row, kNameText), name);
        // The sort by name reads the row's own copy of the text.
        row->SetStringInfoProperty(kRowName, name);
    }
    // The row enters m_rows only once the list has taken it. After a failure the owner stays
    // unknown, so a later notice can queue it again.
    if (!AppendItem(row)) {
        row->DestroyLater();
        return nullptr;
    }
    m_rows[owner] = row;
    return row;
}

bool StatOwnersList::BuildPending()
{
    StatValueRegistry* registry = StatValueRegistry::Current();
    if (registry == nullptr) {
        RequestBuild(false);
        return false;
    }
    const double start = registry->Now();
    while (!m_pending.empty()) {
        const std::uint32_t owner = m_pending.front();
        // For an owner left half built by the last slice this returns the existing row. On null
        // the owner's stats are skipped and it leaves the queue below.
        UIElement* ownerRow = FindOrCreateOwnerRow(owner);
        if (ownerRow != nullptr) {
            while (m_progress <= kLastStat) {
                // Advancing before the work means an early return resumes at the next stat:
                // stopping after stat 7 leaves m_progress at 8. An excluded stat is passed over
                // without a look at the clock.
                const std::uint32_t stat = m_progress++;
                if (registry->IsExcluded(stat)) continue;
                std::vector<UIElement*> rows = BuildStatRows(owner, stat);
                if (!rows.empty()) {
                    // The stat row (last) stands under the owner row, its sub-rows under it.
                    UIElement* statRow = rows.back();
                    if (!InsertItemBefore(statRow, ownerRow)) {
                        // Without the stat row its sub-rows have no parent, so the whole set is
                        // destroyed; a sub-row that fails alone takes only itself away.
                        for (UIElement* row : rows) row->DestroyLater();
                    } else {
                        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
                            if (!InsertItemBefore(rows[i], statRow)) rows[i]->DestroyLater();
                    }
                }
                // The clock is read after the work, so a slice gets at least one step done even
                // when that step overruns. After the last stat the code falls through instead, to
                // close the owner before it may pause.
                if (registry->Now() - start > StatValueRegistry::kSliceSeconds && m_progress <= kLastStat) return true;
            }
        }
        // The next owner must start from the first stat, also when this one got no row.
        m_progress = kFirstStat;
        if (ownerRow != nullptr) ExpandItem(true, ownerRow, false);
        // The last queued owner takes the finished one's place.
        m_pending.front() = m_pending.back();
        m_pending.pop_back();
        // With the queue empty there is no pause, so the request is withdrawn and the notice sent
        // in this same call.
        if (registry->Now() - start > StatValueRegistry::kSliceSeconds && !m_pending.empty()) return true;
    }
    RequestBuild(false);
    ECM_Game89::SendNotice_100004C3();
    return true;
}

void StatOwnersList::OnBatchEnd()
{
    MarkLayoutNeeded();
    Invalidate();
    // From here on AddOwner may start builds itself.
    m_started = true;
    if (!m_pending.empty()) RequestBuild(true);
    if (StatValueRegistry* registry = StatValueRegistry::Current()) registry->AddChangeCallback(&OwnersValueChanged, this);
}

void StatOwnersList::OnValueChanged()
{
    MarkLayoutNeeded();
    Invalidate();
}

int StatOwnersList::CompareByName(const UIElement* a, const UIElement* b)
{
    RefWString x, y;
    if (!OwnersRowName(a, x) || !OwnersRowName(b, y)) return -1;
    const char16_t* p = x.CStr() != nullptr ? x.CStr() : u"";
    const char16_t* q = y.CStr() != nullptr ? y.CStr() : u"";
    for (;; ++p, ++q) {
        const char16_t cp = platform::ToLowerW(*p), cq = platform::ToLowerW(*q);
        if (cp != cq) return cp < cq ? -1 : 1;
        // Both characters are equal here, so a zero ends both names. A name that is a prefix of
        // the other sorts first: "Ab" against "abc" compares 0 with 'c' and gives -1.
        if (*p == 0) return 0;
    }
}

bool StatOwnersList::IsRowFlagged(const UIElement* row)
{
    if (row == nullptr) return false;
    const StatOwnersList* list = nullptr;
    // A static test has no list of its own, so the nearest StatOwnersList above the row supplies
    // the row ids and the choice of cell.
    for (UIElement* up = row->GetParent(); up != nullptr && list == nullptr; up = up->GetParent())
        list = dynamic_cast<const StatOwnersList*>(up->IsA(kClassId));
    if (list == nullptr) return false;
    const UIElementID id = row->GetElementID();
    if (id != list->m_statRowId && id != list->m_subRowId) return false;
    UIElement* cell = OwnersRowChild(*const_cast<UIElement*>(row), list->m_showKind0 ? kKind0Cell : kKind2Cell);
    bool flag = false;
    return cell != nullptr && cell->GetBoolProperty(StatListCell::kChangeFlag, flag) && flag;
}
