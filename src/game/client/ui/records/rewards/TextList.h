// TextList (0x1000019B): a record's descriptive text and its item lines as a vertical list: the
// record's own text at an index under a heading, or its description followed by one line for every
// item it names with the item's quantity.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DBAccess.h"

class RewardListServices;
class StringInfo;
class UIElement_ListBox;

class TextList : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000019B;
    static constexpr UIElementID kList = 0x10002655;
    static constexpr std::uint32_t kSections = 0x100000CF, kHeading = 0x10002654, kLine = 0x10002653,
                                   kItemLine = 0x100026D4;
    static constexpr UIElementID kItemSlot = 0x100026D5;

    TextList(LayoutDesc* layout, const ElementDesc& desc);
    ~TextList() override = default;
    UIElement* IsA(std::uint32_t classNumber) override;
    void UpdateChildren() override;

    void Fill(DID record, std::uint64_t index, std::int32_t width, bool ownText);
    void AddLine(const StringInfo& text, std::int32_t width);
    void AddItemLines(DID record, std::int32_t width);
    UIElement_ListBox* GetList() const { return m_list; }

    void SetServicesForTest(RewardListServices* services) { m_services = services; }

private:
    RewardListServices& Services();
    bool Append(UIElement* section, std::int32_t width);

    UIElement_ListBox* m_list = nullptr;
    RewardListServices* m_services = nullptr;
};
