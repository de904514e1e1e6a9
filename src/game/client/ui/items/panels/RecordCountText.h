// RecordCountText (0x100000E1): a text about one watched record: whether the local player's record
// list (0x100017E0) holds it, else how many of it there are, else that there are none. Watching a
// record announces it to the game scripts (0x0786000F) and letting it go tells them so
// (0x07860010). While it watches a record it hears the game's notice 0x1000024F (a record and
// its count), which sets the count when the record is the one watched. A record watched before
// the player is in takes the player's list at login; a player that goes is let go. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Text;

class RecordCountText : public UIElement_Type14,
                        public PropertyObserver,
                        public ECM_Game87,
                        public ECM_Session,
                        public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100000E1;
    static constexpr UIElementID kTextChild = 0x10001130;
    static constexpr PropertyID kPlayerRecords = 0x100017E0;
    static constexpr std::uint32_t kTable = 0x10000065, kFoundToken = 0x97888B3, kNoneToken = 0x315CB93;

    RecordCountText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~RecordCountText() override;

    void UpdateChildren() override;

    void SetRecord(DID record);
    // What other windows and its notice call: the record is let go and the text cleared.
    void ClearRecord() { SetRecord(InvalidDID); }
    void SetCount(std::uint32_t count);
    void RewriteText();

    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void RecvNotice_1000024F(std::int32_t record, std::int32_t count) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    DID GetRecord() const { return m_record; }
    bool IsFound() const { return m_found; }
    std::uint32_t GetCount() const { return m_count; }
    UIElement_Text* GetText() const { return m_text; }

private:
    void StoreRecords(const PropertyValue& value);
    // Listens to the local player's record list and its going; false without a player.
    bool WatchPlayer();

    UIElement_Text* m_text = nullptr;
    DID m_record = InvalidDID;
    PropertyValue m_records;
    bool m_found = false;
    std::uint32_t m_count = 0;
    // By id, so a player that went is never touched.
    InstanceID m_player = kInvalidEntityInstanceID;
};
