// RecordSlotButton (0x100001E1): a button for one game record chosen by the key in its layout
// bag 0x100004F9. The scripts fill the record's block for the local player and the key; the
// button shows it in its record slot child (a record slot element), its use count in its counter
// text, takes one of five states, and asks the scripts to use the record while it is enabled and
// below its use limit. The block's use count and use limit are its fourth and fifth words
// (RecordSlotUses). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/ui/blocks/progress/ComponentUnitScripts.h"

class InfoBlockSlotElement;
class UIElement_Text;
class WorldEntity;

// The use count and limit a filled record block carries.
struct RecordSlotUses {
    static std::uint32_t Count(const GameInfoBlock& block) { return block.words1[3]; }
    static std::uint32_t Limit(const GameInfoBlock& block) { return block.words1[4]; }
};

class RecordSlotButton : public UIElement_Type14,
                         public ECM_Session,
                         public ECM_Game02,
                         public ECM_Game14,
                         public PropertyObserver,
                         public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100001E1;
    static constexpr PropertyID kKeyBag = 0x100004F9, kKeyValue = 0x10000B43, kKeyIndex = 0x10000061;
    static constexpr PropertyID kSlotChild = 0x10004D94, kCounterChild = 0x10004D95, kWatchedProperty = 0x10004D96;
    static constexpr StateID kNoRecord = 0x100002F5, kNotEnabled = 0x100002F6, kLimitReached = 0x100002F7,
                             kWatchedAbove = 0x100002F8, kReady = 0x100002F9;
    static constexpr std::uint32_t kCounterToken = 0x0768E879, kCounterTable = 0x1000009B, kCounterVariable = 0x5662B;
    static constexpr std::uint32_t kUseMessage = 30, kUseParameter = 86;

    RecordSlotButton(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordSlotButton() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void BindChildren();
    void Attach(WorldEntity* player);
    StateID ComputeState() const;
    void ShowBlock(const GameInfoBlock& block);

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // 0x1000009D: (block, key); 0x1000019C: (record, key); 0x1000020B: (block).
    void RecvNotice_1000009D(Entity* source, NoticeObject* block, NoticeObject* key) override;
    void RecvNotice_1000019C(Entity* source, NoticeObject* record, NoticeObject* key) override;
    void RecvNotice_1000020B(Entity* source, NoticeObject* block) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override;
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    const RecordSlotKey& GetKey() const { return m_key; }
    const GameInfoBlock& GetBlock() const { return m_block; }
    bool IsEnabledRecord() const { return m_enabled; }
    InfoBlockSlotElement* GetSlotChild() const { return m_slot; }
    UIElement_Text* GetCounterChild() const { return m_counter; }

private:
    bool KeyMatches(const NoticeObject* key) const;
    bool CanUse() const;

    InfoBlockSlotElement* m_slot = nullptr;
    UIElement_Text* m_counter = nullptr;
    bool m_enabled = false;
    RecordSlotKey m_key;
    GameInfoBlock m_block;
    WorldEntity* m_player = nullptr;
    // Looked up again at the end: the entity may have gone before the element.
    std::uint64_t m_playerId = 0;
    bool m_waiting = false;
};
