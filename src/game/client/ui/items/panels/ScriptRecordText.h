// ScriptRecordText (0x10000166): a text that shows the number the game scripts keep for one record
// (0x092E0007), blank while that number is 0. Another window binds the record; the inventory's item
// notices naming the same record, the scripts' count notice and the session notice write the
// number again. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

class UIElement_Text;

class ScriptRecordText : public UIElement_Type14, public ECM_Session, public ECM_Game04, public ECM_Game08 {
public:
    static constexpr std::uint32_t kClassId = 0x10000166;
    static constexpr PropertyID kTextChild = 0x10002E95;

    ScriptRecordText(LayoutDesc* layout, const ElementDesc& desc);

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override { OnSessionNotice(); }
    // The item notices carry the item's record: as a word, or as an object holding it.
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t record, std::uint32_t, std::uint32_t) override
    {
        OnRecordNotice(record);
    }
    void RecvNotice_10000184(std::uint64_t, NoticeObject* record, std::int32_t, NoticeObject*) override;
    void RecvNotice_100000AF(std::uint64_t, NoticeObject* record, std::int32_t, std::int32_t, NoticeObject*) override;
    // The scripts' count notice names no record this text can compare: it writes the number again.
    void RecvNotice_100003C2(std::int32_t, std::int32_t, std::int32_t) override
    {
        LogNoticeHeard("ScriptRecordText", *this, "a balance of the player's");
        OnSessionNotice();
    }

    void SetRecord(DID record);
    DID GetRecord() const { return m_record; }
    // The notices that name a record: only the bound one is written again.
    void OnRecordNotice(DID record);
    void OnSessionNotice();
    void SetNumber();

    UIElement_Text* GetText() const { return m_text; }

private:
    UIElement_Text* m_text = nullptr;
    DID m_record = InvalidDID;
    // What the last line told, so a repeated notice logs nothing.
    DID m_shownRecord = InvalidDID;
    std::int32_t m_shownNumber = 0;
};
