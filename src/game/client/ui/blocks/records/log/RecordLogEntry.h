// RecordLogEntry (0x100000B3): one line of a record log, a button text made from the log's entry
// layout. It follows the local player (or waits for its login), observes itself and carries the
// default item DataID of its kind; the record log fills its record (DataID 0x10000D18), its text
// and its marker. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class RecordLogEntry : public UIElement_Button, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100000B3;
    static constexpr PropertyID kItemDataId = 0x10000421;
    static constexpr std::uint32_t kItemMap = 10, kItemKey = 0x10000099;
    static constexpr std::uint32_t kEntryFlag = 0x2000000;

    RecordLogEntry(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordLogEntry() override;

    void RecvNotice_LoginFinished() override;
};
