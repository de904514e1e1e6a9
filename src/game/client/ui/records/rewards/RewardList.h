// RewardList (0x1000019F): the rewards of a record as a vertical list of sections, one a kind of
// reward the record's reward description names (filled by a game script), then the entries of the
// item the given properties name and its grants; a separator closes the list when anything came.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DBAccess.h"

class PropertyCollection;
class RewardListServices;
class UIElement_ListBox;

class RewardList : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000019F;
    static constexpr UIElementID kList = 0x10002698;
    static constexpr std::uint32_t kSections = 0x100000D0, kTokens = 0x1000003C;
    static constexpr PropertyID kItemProperty = 0x10000821, kLocked = 0x6E3;
    static constexpr std::uint32_t kSeparator = 0x1000266A, kRecordSection = 0x1000266B, kObjectSection = 0x10002FE4,
                                   kChoiceSection = 0x1000266C, kAmountSection = 0x10002680, kFlagASection = 0x10002670,
                                   kFlagBSection = 0x10002674, kFlagCSection = 0x100032C2, kNamedSection = 0x10002F9E,
                                   kValueFSection = 0x100036EC, kValueDSection = 0x100034B3, kValueESection = 0x1000267C,
                                   kItemEntry = 0x10002685, kGrantHeading = 0x10002665, kGrantEntry = 0x10002666;

    RewardList(LayoutDesc* layout, const ElementDesc& desc);
    ~RewardList() override = default;
    UIElement* IsA(std::uint32_t classNumber) override;
    void UpdateChildren() override;

    void Fill(DID record, const PropertyCollection* properties, std::int32_t width);
    bool AddRewardSections(DID record);
    bool AddItemSection(DID record, DID item);
    bool AddGrantSection(DID record, DID item);
    static void AppendEntry(UIElement* entry, void* list);
    // The record section, which the record details also list for a reward's related record;
    // null when the layout does not make it.
    static UIElement* MakeRecordSection(RewardListServices& services, DID record);
    void SetLocked(bool on);
    bool HasEntries() const { return m_hasEntries; }
    UIElement_ListBox* GetList() const { return m_list; }

    void SetServicesForTest(RewardListServices* services) { m_services = services; }

private:
    // Value D's section when first, else value E's; value F's.
    static UIElement* MakeAlternativeSection(RewardListServices& services, bool first, std::uint32_t value);
    static UIElement* MakeValueFSection(RewardListServices& services, std::uint32_t value);
    RewardListServices& Services();
    // Sized to the width, its height kept, and appended; false without the section.
    bool Append(UIElement* section);

    UIElement_ListBox* m_list = nullptr;
    std::int32_t m_width = 20;
    bool m_hasEntries = false;
    RewardListServices* m_services = nullptr;
};
