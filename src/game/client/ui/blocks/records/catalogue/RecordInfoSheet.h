// RecordInfoSheet (0x100000F8): a panel of labelled value fields showing one record given as a
// property collection. The layout assigns each PropertyID the child that shows it (property
// 0x10001AA5) and each enumeration value a text colour (0x10001ABE); a fixed set of properties
// gets its own format, every other one is shown by its enumeration text. A property without a
// field, or whose field is missing, is skipped; showing a record changes only the fields of the
// properties it holds. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/math/Color.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyCollection.h"

// The enumeration texts the sheet shows (by mapper key); tests install their own.
using RecordSheetEnumText = bool (*)(std::uint32_t mapperKey, std::uint32_t value, StringInfo& out);
RecordSheetEnumText SetRecordSheetEnumText(RecordSheetEnumText lookup);

class RecordInfoSheet : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x100000F8;
    static constexpr PropertyID kFieldMap = 0x10001AA5, kFieldKey = 0x10001AA7, kFieldElement = 0x10001AA6,
                                kColourMap = 0x10001ABE, kColourKey = 0x10001ABC, kColourValue = 0x10001ABB;
    static constexpr std::uint32_t kTable = 0x10000072, kNoneToken = 0x0C56AC9E, kNumberToken = 0x0CA85AB9,
                                   kYesToken = 0x0DA4B9F5, kNoToken = 0x0A3C8745, kNumberVariable = 0x005A6195;
    static constexpr PropertyID kTitle = 0x354, kLevel = 0x10001011, kBits = 0x10000CBE, kKind = 0x100000FC,
                                kRateA = 0x100015FF, kRateB = 0x100015FE, kClass = 0x10000A44, kGroup = 0x1000069B,
                                kFlags = 0x10000866, kFlagField2 = 0x10001098, kFlagField3 = 0x10003774;

    RecordInfoSheet(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~RecordInfoSheet() override = default;

    void UpdateChildren() override;
    void ShowRecord(const PropertyCollection& record);

    UIElementID FieldOf(PropertyID id) const;
    Color ColourOf(std::uint32_t value) const;
    std::uint32_t GetFieldCount() const { return m_fields.Count(); }

private:
    void BuildMaps();
    void SetField(PropertyID id, const StringInfo& text, const Color& colour);
    void ShowFixedFields(PropertyCollection& record);
    void ShowGenericFields(const PropertyCollection& record);

    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> m_fields{23};
    HashTable<HashMapNode<std::uint32_t, Color>> m_colours{23};
};
