// RecordSummaryElement (0x10000043): one record (0x1000099C) summed up for the local player: its
// name in the text child (0x10000131) and a row of pips in the list child (0x10000130), one per
// step the game scripts give, marked by the record's base value and by the player's current value
// of the property the scripts name; the element and its list carry the record id and two flags
// for the game's tooltips. Only players whose id carries flag 0 get the summary. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement_ListBox;
class UIElement_Text;
class WorldEntity;

// Makes one pip from the mapped layout; the default asks the UI element manager. Tests and
// tools without mapped layouts install their own.
using RecordPipMaker = UIElement* (*)(std::uint32_t layoutKey, UIElementID id);
void SetRecordPipMaker(RecordPipMaker maker);

class RecordSummaryElement : public UIElement_Type14, public PropertyObserver, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000043;
    static constexpr PropertyID kRecord = 0x1000099C, kBlockFlag = 0x1000157E, kReachedFlag = 0x100015DF;
    static constexpr UIElementID kListChild = 0x10000130, kTextChild = 0x10000131, kPip = 0x10000132;
    static constexpr std::uint32_t kPipLayout = 0x10000032;
    static constexpr StateID kBaseState = 0x10000017, kAheadState = 0x10000019, kGainedState = 0x10000018;

    RecordSummaryElement(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordSummaryElement() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnWatchedValue(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnWatchedValue(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Attach(WorldEntity* player);
    void Refresh();

    DID GetRecordId() const { return m_recordId; }
    std::int32_t GetCurrentValue() const { return m_current; }
    std::int32_t GetPipCount() const { return m_pips; }
    PropertyID GetWatchedProperty() const { return m_watched; }
    UIElement_ListBox* GetList() const { return m_list; }
    UIElement_Text* GetText() const { return m_text; }

private:
    void OnWatchedValue(const PropertyValue& value);

    DID m_recordId = InvalidDID;
    std::int32_t m_image = 0;
    std::int32_t m_current = 0;
    std::int32_t m_base = 0;
    std::int32_t m_pips = 0;
    PropertyID m_watched = 0;
    StringInfo m_name;
    StringInfo m_second;
    UIElement_ListBox* m_list = nullptr;
    UIElement_Text* m_text = nullptr;
    WorldEntity* m_player = nullptr;
};
