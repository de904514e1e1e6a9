// What the record collection panel needs of its record list (the record list component of the
// game's own list class): the selected record, selecting one, the filter bits, the show-all
// switch and the two orders. Until the component's own class lands, the panel reads the list
// element as a tree view whose rows carry their record in DataID property 0x10000FF9, and keeps
// the filter bits and the show-all switch itself. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/database/DataID.h"

class UIElement;
class UIElement_TreeView;

class RecordCollectionList {
public:
    static constexpr std::uint32_t kRowRecord = 0x10000FF9, kSortText = 0x10003B32;

    virtual ~RecordCollectionList() = default;
    // 0 without a selection.
    virtual DID GetSelected() const = 0;
    virtual bool Select(DID record) = 0;
    virtual void SetFilterBit(std::uint32_t bit, bool on) = 0;
    virtual bool HasFilterBit(std::uint32_t bit) const = 0;
    virtual void SetShowAll(bool on) = 0;
    // 1: by the rows' sort texts; 0: by their shown texts.
    virtual void SetSortMode(std::uint32_t mode) = 0;

    // The list over the element (null without one); SetMaker installs the component's own.
    using Maker = std::unique_ptr<RecordCollectionList> (*)(UIElement* listElement);
    static std::unique_ptr<RecordCollectionList> Make(UIElement* listElement);
    static void SetMaker(Maker maker);
};

// The tree view reading of the list.
class TreeRecordCollectionList final : public RecordCollectionList {
public:
    explicit TreeRecordCollectionList(UIElement_TreeView& list) : m_list(list) {}
    DID GetSelected() const override;
    bool Select(DID record) override;
    void SetFilterBit(std::uint32_t bit, bool on) override;
    bool HasFilterBit(std::uint32_t bit) const override { return (m_filterBits & bit) != 0; }
    void SetShowAll(bool on) override { m_showAll = on; }
    void SetSortMode(std::uint32_t mode) override;
    bool IsShowingAll() const { return m_showAll; }
    std::uint32_t GetFilterBits() const { return m_filterBits; }

private:
    UIElement_TreeView& m_list;
    std::uint32_t m_filterBits = 0;
    bool m_showAll = false;
};
