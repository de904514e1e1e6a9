// The confirmation an item slot opens before its item is used: a yes/no question through the
// dialog queue, whose closing (client notice 0x15) is handed on as the game's answer notice
// 0x100001F2 (the dialog's number, the item, 1 for yes and 0 otherwise), which the slot that
// opened it hears. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/slots/ItemSlotServices.h"

class ProgramItemConfirmDialog final : public ItemConfirmDialog, public ECM_Client {
public:
    static constexpr std::uint32_t kQuestionKind = 2;

    ProgramItemConfirmDialog();
    ~ProgramItemConfirmDialog();
    ProgramItemConfirmDialog(const ProgramItemConfirmDialog&) = delete;
    ProgramItemConfirmDialog& operator=(const ProgramItemConfirmDialog&) = delete;

    std::uint32_t OpenItemConfirmation(const StringInfo& text, InstanceID item) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    std::size_t GetOpenCount() const { return m_open.size(); }

private:
    // The open confirmations by dialog number: more than one slot may be waiting at a time.
    std::map<std::uint32_t, InstanceID> m_open;
};
