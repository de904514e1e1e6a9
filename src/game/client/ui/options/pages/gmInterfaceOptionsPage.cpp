/*
 * Keeps the interface tab's drop-downs in step with the game data choices the player has.
 * CollectChoicesFromGameData splits the records in two: those available go to the caller's lists,
 * the rest into the shared pending list. SetEntriesAroundCurrent borrows from that list when the
 * player's current value is not listed, and ProcessPendingEntries empties it into the waiting
 * drop-downs as choices become available. That last step runs on a change of either unlock
 * property or on the page's notice, so drop-downs must be registered as waiting before then.
 */
#include "game/client/ui/options/pages/gmInterfaceOptionsPage.h"

#include <algorithm>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "platform/crt/Utf16.h"

// Compares one UTF-16 unit at a time after lowercasing; when one text is a prefix of the other,
// the shorter comes first, so "Bar" precedes "bard" (three equal units, then 3 < 4). Equal texts
// give false both ways, which std::stable_sort requires of its predicate.
bool OptionTextLess(const StringInfo& a, const StringInfo& b)
{
    const RefWString x = a.GetText(false), y = b.GetText(false);
    const std::uint32_t n = std::min(x.Length(), y.Length());
    for (std::uint32_t i = 0; i < n; ++i) {
        const char16_t p = platform::ToLowerW(x[i]), q = platform::ToLowerW(y[i]);
        if (p != q) return p < q;
    }
    return x.Length() < y.Length();
}

// Returns end() when the id is not pending; callers must test for that before using the iterator.
std::list<PendingEntry>::iterator PendingEntryList::Find(std::uint32_t id)
{
    return std::find_if(m_entries.begin(), m_entries.end(), [id](const PendingEntry& e) { return e.id == id; });
}

void NamedEntryArray::SortByText()
{
    // Entries whose texts differ only in case compare equal, and the stable sort leaves them in
    // the order they were added.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const PendingEntry& a, const PendingEntry& b) { return OptionTextLess(a.text, b.text); });
}

gmInterfaceOptionsPage::gmInterfaceOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId,
                                               bool playerOptions)
    : gmOptionsPage(owner, host, pageId, playerOptions)
{
    WorldProperties::AddListener(kWatchedWorldProperty, this);
    WorldProperties::AddListener(kFilterProperty, this);
    // Without a local player at this point the flag stays false, and the destructor then leaves
    // the player's listeners alone.
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        for (PropertyID id : {kUnlockA, kUnlockB, kFilterProperty})
            EntityProperties::AddListener(player, id, this, false);
        m_watchingPlayer = true;
    }
    // During construction this call resolves to this class's BuildPage, even if a derived class
    // overrides it.
    BuildPage();
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
}

gmInterfaceOptionsPage::~gmInterfaceOptionsPage()
{
    WorldProperties::RemoveListener(kWatchedWorldProperty, this);
    WorldProperties::RemoveListener(kFilterProperty, this);
    // The player is looked up again instead of being kept as a pointer, since the entity may be
    // gone by now.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && m_watchingPlayer)
        EntityProperties::RemoveAllListeners(player, this);
    m_waiting.clear();
    m_pending.Clear();
}

void gmInterfaceOptionsPage::OnProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kUnlockA || id == kUnlockB) ProcessPendingEntries();
    else if (id == kFilterProperty) RefilterList();
}

// Moves each entry that has become available out of the pending list, so a later call cannot
// insert it again. The entry leaves even when no drop-down is waiting.
void gmInterfaceOptionsPage::ProcessPendingEntries()
{
    OptionsServices& services = OptionsServices::Get();
    // The loop header has no increment: a kept entry advances the iterator, while Erase hands back
    // the one after the removed entry.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (!services.IsChoiceAvailable(it->id)) {
            ++it;
            continue;
        }
        for (gmOptionDropDown* list : m_waiting)
            if (list != nullptr) list->InsertItemSorted(it->text, static_cast<std::int32_t>(it->id));
        it = m_pending.Erase(it);
    }
}

// Expects values and texts to run in parallel and texts to be sorted by OptionTextLess. With texts
// Ash and Elm and a pending current value Birch, the position stops at 1, the drop-down receives
// Ash, Birch, Elm, and index 1 is then erased again from both vectors.
void gmInterfaceOptionsPage::SetEntriesAroundCurrent(PropertyID property, std::vector<std::int32_t>& values,
                                                     std::vector<StringInfo>& texts, gmOptionDropDown& list)
{
    OptionsServices& services = OptionsServices::Get();
    OptionPropertyValue current;
    bool inserted = false;
    std::size_t at = 0;
    if (services.ReadPlayerProperty(property, current) &&
        (current.type == PropertyType::Enum || current.type == PropertyType::PropertyName ||
         current.type == PropertyType::UInt32)) {
        auto value = static_cast<std::uint32_t>(current.intValue);
        // The fallback is requested for the player and also used at once below, so the list is
        // built around it without waiting for the property to change.
        if (value == kRestrictedChoice && !services.IsRestrictedChoiceAllowed()) {
            value = kFallbackChoice;
            OptionPropertyValue fallback = current;
            fallback.intValue = static_cast<std::int32_t>(value);
            services.RequestPlayerChange(property, fallback);
        }
        // A value already in the caller's list must not be looked up as pending too, or it would
        // be shown twice.
        const bool listed = std::find(values.begin(), values.end(), static_cast<std::int32_t>(value)) != values.end();
        const auto pending = listed ? m_pending.end() : m_pending.Find(value);
        if (pending != m_pending.end()) {
            // Bounding the position by both sizes keeps the two inserts valid even if the vectors
            // differ in length.
            while (at < values.size() && at < texts.size() && OptionTextLess(texts[at], pending->text))
                ++at;
            texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(at), pending->text);
            values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::int32_t>(value));
            inserted = true;
        }
    }
    list.AddItems(texts, values);
    if (!inserted) return;
    texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(at));
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
}

void gmInterfaceOptionsPage::CollectChoicesFromGameData(std::vector<StringInfo>& names, std::vector<std::int32_t>& values)
{
    OptionsServices& services = OptionsServices::Get();
    std::vector<OptionChoiceRecord> records;
    if (!services.GetChoiceRecords(records)) return;
    const bool altNames = services.LocalPlayerHasFlag0();
    NamedEntryArray available;
    for (const OptionChoiceRecord& record : records) {
        // The alternative name needs both the player's flag and a record that has one; otherwise
        // the plain name is used.
        const StringInfo& name = altNames && record.hasAltName ? record.altName : record.name;
        if (services.IsChoiceAvailable(record.value)) available.Add({name, record.value});
        else m_pending.Append({name, record.value});
    }
    available.SortByText();
    for (const PendingEntry& entry : available.Entries()) {
        names.push_back(entry.text);
        values.push_back(static_cast<std::int32_t>(entry.id));
    }
}
