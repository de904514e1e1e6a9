// RecordCountSlotPanel (0x100001A0): one record of the layout's (0x10003BD3) in an item slot, with
// the number the game scripts keep for it (0x092E0007) in a text; the record notices recount it.
// A layout may ask the panel to hide while the scripts' gate (0x09E7000C) is shut. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ItemSlotElement;
class UIElement_Text;

class RecordCountSlotPanel : public UIElement_Type14, public ECM_Session, public ECM_Game04, public ECM_Game08 {
public:
    static constexpr std::uint32_t kClassId = 0x100001A0;
    static constexpr PropertyID kRecord = 0x10003BD3, kSlotChild = 0x10003BD1, kCountChild = 0x10003BD0,
                                kGated = 0x10003BF1, kRecordBag = 0x10003B0F;

    RecordCountSlotPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordCountSlotPanel() override;

    void UpdateChildren() override;
    void Bind();
    // why: what asked for the count, for the log.
    void WriteCount(const char* why);

    void RecvNotice_LoginFinished() override { WriteCount("the player is in"); }
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        WriteCount("an item changed");
    }
    void RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*) override
    {
        WriteCount("an item arrived");
    }
    void RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override
    {
        WriteCount("an item's quantity changed");
    }
    void RecvNotice_100003C2(std::int32_t, std::int32_t, std::int32_t) override { WriteCount("a balance changed"); }

    DID GetRecord() const { return m_record; }
    ItemSlotElement* GetSlot() const { return m_slot; }
    UIElement_Text* GetCountText() const { return m_count; }
    // Whether the record's notices are those of a record without a bag (three) or with one.
    bool HearsBaglessNotices() const { return m_bagless; }

private:
    void Unsubscribe();

    DID m_record = InvalidDID;
    ItemSlotElement* m_slot = nullptr;
    UIElement_Text* m_count = nullptr;
    bool m_bagless = false;
    bool m_subscribed = false;
};
