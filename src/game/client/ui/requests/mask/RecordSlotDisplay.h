// RecordSlotDisplay (0x100001BB): shows one game record: its name, a have-of-need count line and a
// slot that displays the record by its DataID. On its own it shows the record the game scripts
// name once the local player exists; the request panels show theirs through Show. Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"

class RecordSlotDisplay : public UIElement_Type14, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x100001BB;
    static constexpr UIElementID kNameLabel = 0x10002DEB, kCountLabel = 0x10002F6C, kSlot = 0x10002DEC;
    static constexpr std::uint32_t kTextTable = 0x10000090;
    static constexpr std::uint32_t kNoRecordText = 0x9E5F6AC, kWrappedNameText = 0x2175FEC, kCountText = 0x53538BC;
    static constexpr std::uint32_t kNameVariable = 0x5A6195, kHaveVariable = 0x539D, kNeedVariable = 0x489E;
    static constexpr PropertyID kSlotRecord = 0x10000421, kSlotNumber = 0x100011C0, kSlotInstance = 0x100010EE;

    RecordSlotDisplay(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~RecordSlotDisplay() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;

    void Show(DID record, std::int32_t have, std::int32_t need);
    // The name line: the no-record text, the bare name (a need is given) or the wrapped name.
    static StringInfo NameText(DID record, std::int32_t need);
    DID GetRecord() const { return m_record; }

private:
    void ShowScriptRecord();

    DID m_record = InvalidDID;
};
