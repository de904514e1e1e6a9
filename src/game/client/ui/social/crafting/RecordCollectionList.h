// What the record collection panel does with its record list, the record log list of the game's
// own list class: the selected record, selecting one, the filter bits, the show-all switch (the
// list's full mode) and the two orders of its rows. Made over the window's list element once
// that element is a record log list; the panel then has no list without one. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/database/DataID.h"

class RecordLogList;
class UIElement;

class RecordCollectionList {
public:
    explicit RecordCollectionList(RecordLogList& list);
    // The list over the element, with the record log list's row filter installed; null when the
    // element is missing or no record log list.
    static std::unique_ptr<RecordCollectionList> Make(UIElement* listElement);

    // 0 without a selection.
    DID GetSelected() const;
    bool Select(DID record);
    void SetFilterBit(std::uint32_t bit, bool on);
    bool HasFilterBit(std::uint32_t bit) const;
    void SetShowAll(bool on);
    bool IsShowingAll() const;
    // 1: the rows by their sort texts (their names); 0: by the list's own order (level, then name).
    void SetSortMode(std::uint32_t mode);
    RecordLogList& GetLogList() const { return m_list; }

private:
    RecordLogList& m_list;
};
