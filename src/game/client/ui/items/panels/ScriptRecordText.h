// ScriptRecordText (0x10000166): a text that shows the number the game scripts keep for one record
// (0x092E0007), blank while that number is 0. Another window binds the record; record notices for
// the same record and the session notice write the number again. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"

class UIElement_Text;

class ScriptRecordText : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000166;
    static constexpr PropertyID kTextChild = 0x10002E95;

    ScriptRecordText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    void UpdateChildren() override;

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
};
