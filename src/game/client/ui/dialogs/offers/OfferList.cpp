/*
 * Keeps a tree list in step with a set of offer records, one entry per id, each placed through its
 * group's header. Insert does the work for Rebuild and Merge: it filters, gets the header from
 * HeaderFor, builds the entry, and fills the three id containers only once the list has taken the
 * entry. Those containers must change together, because Merge compares against m_ids while Insert
 * and Remove look in m_entryMap.
 */
#include "game/client/ui/dialogs/offers/OfferList.h"

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"

OfferList::OfferList(UIElement_TreeView* list, EntryBuilder entries, HeaderBuilder headers, Accepts accepts)
    : m_list(list), m_entries(std::move(entries)), m_headerBuilder(std::move(headers)), m_accepts(std::move(accepts))
{
}

UIElement* OfferList::HeaderFor(const OfferRecord& record)
{
    // The key decides which records share a header, but the builder still gets the group. With
    // keys 5 and 105 for two records of group 5, two headers are built, both for group 5.
    const std::uint64_t key = m_headerKey ? m_headerKey(record) : offer::Group(record);
    const auto it = m_headers.find(key);
    // The map holds raw pointers and the list may have dropped a header since, so a stored one is
    // reused only while the list still contains it. Otherwise a new header replaces it below, or
    // its key is erased if that fails.
    if (it != m_headers.end() && m_list->ContainsItem(it->second)) return it->second;
    UIElement* header = m_headerBuilder ? m_headerBuilder(offer::Group(record)) : nullptr;
    UIElement* parent = header != nullptr && m_headerParent ? m_headerParent(record) : nullptr;
    const bool added = header != nullptr && (parent != nullptr ? m_list->InsertItemBefore(header, parent)
                                                                : m_list->AppendItem(header));
    if (!added) {
        if (header != nullptr) header->DestroyLater();
        if (it != m_headers.end()) m_headers.erase(it);
        return nullptr;
    }
    m_headers[key] = header;
    return header;
}

bool OfferList::Insert(const OfferRecord& record)
{
    if (m_list == nullptr || (m_accepts && !m_accepts(record))) return false;
    const std::uint32_t id = offer::Id(record);
    if (m_entryMap.count(id) != 0) return false;
    UIElement* header = HeaderFor(record);
    UIElement* entry = m_entries ? m_entries(record) : nullptr;
    if (entry == nullptr) return false;
    // Counts entries built, including one the list then refuses; Clear does not reset it.
    ++m_builds;
    const bool added = header != nullptr ? m_list->InsertItemBefore(entry, header) : m_list->AppendItem(entry);
    if (!added) {
        entry->DestroyLater();
        return false;
    }
    m_ids.insert(id);
    m_records.emplace(id, record);
    m_entryMap[id] = entry;
    return true;
}

void OfferList::Clear()
{
    if (m_list != nullptr) m_list->ClearItems();
    m_records.clear();
    m_ids.clear();
    m_entryMap.clear();
    m_headers.clear();
}

void OfferList::Rebuild(const std::vector<OfferRecord>& records)
{
    Clear();
    for (const OfferRecord& record : records) Insert(record);
}

void OfferList::Merge(const std::vector<OfferRecord>& records)
{
    if (m_list == nullptr) return;
    // Starts as all listed ids and shrinks to those the buffer no longer offers. With 1, 2, 3
    // listed and a buffer of 2, 3, 4, 3: left ends as {1}, kept as {2, 3} and added holds 4; the
    // second 3 is found in kept and skipped. A new id that comes twice is added twice, and Insert
    // refuses the second.
    std::unordered_set<std::uint32_t> left = m_ids;
    std::vector<const OfferRecord*> added;
    std::unordered_set<std::uint32_t> kept;
    for (const OfferRecord& record : records) {
        if (m_accepts && !m_accepts(record)) continue;
        const std::uint32_t id = offer::Id(record);
        if (left.erase(id) != 0) kept.insert(id);
        else if (kept.count(id) == 0) added.push_back(&record);
    }
    for (std::uint32_t id : left) {
        if (UIElement* entry = FindEntry(id)) {
            if (UIElement* removed = m_list->RemoveItem(entry)) removed->DestroyLater();
        }
        m_entryMap.erase(id);
        m_records.erase(id);
    }
    if (!left.empty()) DropEmptyHeaders();
    // Drops the departed ids before the inserts, which add their own ids to m_ids.
    m_ids = kept;
    for (const OfferRecord* record : added) Insert(*record);
}

bool OfferList::Remove(std::uint32_t id)
{
    UIElement* entry = FindEntry(id);
    if (entry == nullptr) return false;
    m_ids.erase(id);
    m_records.erase(id);
    // m_list needs no null test: an entry is stored only after a list has taken it.
    if (UIElement* removed = m_list->RemoveItem(entry)) removed->DestroyLater();
    m_entryMap.erase(id);
    DropEmptyHeaders();
    return true;
}

void OfferList::DropEmptyHeaders()
{
    // Keys are gathered first because erasing inside the range loop would invalidate its iterator.
    std::vector<std::uint64_t> gone;
    for (const auto& [key, header] : m_headers)
        if (m_list == nullptr || !m_list->ContainsItem(header)) gone.push_back(key);
    for (std::uint64_t key : gone) m_headers.erase(key);
}

UIElement* OfferList::FindEntry(std::uint32_t id) const
{
    const auto it = m_entryMap.find(id);
    return it != m_entryMap.end() ? it->second : nullptr;
}

UIElement* OfferList::FindHeader(std::uint64_t key) const
{
    const auto it = m_headers.find(key);
    return it != m_headers.end() ? it->second : nullptr;
}

const OfferRecord* OfferList::FindRecord(std::uint32_t id) const
{
    const auto it = m_records.find(id);
    // The pointer stays valid while other ids come and go, until this id is removed or the list is
    // cleared.
    return it != m_records.end() ? &it->second : nullptr;
}
