// RecordPopup (0x1000009E): a window that hosts a record details list and closes from either of
// its two close controls. Showing the record it already shows only brings it forward.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DBAccess.h"

class RecordDetailsList;
class RecordViewServices;

class RecordPopup : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000009E;
    static constexpr UIElementID kCloseA = 0x100001DC, kCloseB = 0x100001DF, kDetails = 0x100001DE;
    static constexpr std::uint32_t kCloseMessage = 53;

    RecordPopup(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordPopup() override;
    UIElement* IsA(std::uint32_t classNumber) override;
    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void ShowRecord(DID record);
    RecordDetailsList* GetDetails() const { return m_details; }
    void SetServicesForTest(RecordViewServices* services) { m_services = services; }

private:
    RecordViewServices& Services();

    DID m_lastRecord = InvalidDID;
    std::uint32_t m_lastKey = 0;
    RecordDetailsList* m_details = nullptr;
    RecordViewServices* m_services = nullptr;
};
