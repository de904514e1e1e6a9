// One tree list of the NPC offer panel with its containers: the records by id (copies), the set
// of listed ids, the entry of each id and the group headers by group key. Records are inserted
// under their group's header (built on first use, at the top level when none can be built);
// merging a new record buffer keeps the entries of ids still offered, removes those that left and
// the headers the list no longer holds, and inserts the new ones, so merging the same buffer
// twice changes nothing. The entries and headers belong to the list. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/client/ui/dialogs/offers/OfferRecord.h"

class UIElement;
class UIElement_TreeView;

class OfferList {
public:
    using EntryBuilder = std::function<UIElement*(const OfferRecord&)>;
    using HeaderBuilder = std::function<UIElement*(std::uint32_t group)>;
    using Accepts = std::function<bool(const OfferRecord&)>;
    // Where a record's group header hangs (null: the top level) and the key it is kept under
    // (the group when none is given).
    using HeaderParent = std::function<UIElement*(const OfferRecord&)>;
    using HeaderKey = std::function<std::uint64_t(const OfferRecord&)>;

    OfferList(UIElement_TreeView* list, EntryBuilder entries, HeaderBuilder headers, Accepts accepts = {});
    void SetHeaderPlacement(HeaderParent parent, HeaderKey key)
    {
        m_headerParent = std::move(parent);
        m_headerKey = std::move(key);
    }

    // Inserts one record (an id already listed keeps its entry and record); false when the
    // list does not take it or its entry could not be built.
    bool Insert(const OfferRecord& record);
    // Clears the list and its containers, then inserts every accepted record in order.
    void Rebuild(const std::vector<OfferRecord>& records);
    void Merge(const std::vector<OfferRecord>& records);
    bool Remove(std::uint32_t id);
    // Forgets the headers the list no longer holds (at any depth); the others stay.
    void DropEmptyHeaders();
    void Clear();

    UIElement_TreeView* GetList() const { return m_list; }
    UIElement* FindEntry(std::uint32_t id) const;
    // The header kept under a key (the group, unless the placement names other keys).
    UIElement* FindHeader(std::uint64_t key) const;
    const OfferRecord* FindRecord(std::uint32_t id) const;
    const std::unordered_set<std::uint32_t>& GetIds() const { return m_ids; }
    std::size_t GetHeaderCount() const { return m_headers.size(); }
    std::uint32_t GetBuildCount() const { return m_builds; }

private:
    UIElement* HeaderFor(const OfferRecord& record);

    UIElement_TreeView* m_list = nullptr;
    EntryBuilder m_entries;
    HeaderBuilder m_headerBuilder;
    Accepts m_accepts;
    HeaderParent m_headerParent;
    HeaderKey m_headerKey;
    std::unordered_map<std::uint32_t, OfferRecord> m_records;
    std::unordered_set<std::uint32_t> m_ids;
    std::unordered_map<std::uint32_t, UIElement*> m_entryMap;
    std::unordered_map<std::uint64_t, UIElement*> m_headers;
    std::uint32_t m_builds = 0;
};
