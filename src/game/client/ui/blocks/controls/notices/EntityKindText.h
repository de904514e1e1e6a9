// EntityKindText (0x1000004C): one text (0x10001B0F) about an entity — the local player once it
// exists — chosen by its kind number (0x10000B40). The game's kind notices for that entity and kind
// set or empty the text; kind 8 shows the player's name whenever the player's property 852
// changes. Notices for other entities or kinds are ignored. The game's kind notices 0x10000078
// (available, with its text) and 0x1000018C (unavailable) are heard from construction on;
// OnKindsAvailable takes a map of kinds to texts. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Text;
class WorldEntity;

class EntityKindText : public UIElement_Type14,
                       public PropertyObserver,
                       public ECM_Session,
                       public ECM_Physics,
                       public ECM_Game74 {
public:
    static constexpr std::uint32_t kClassId = 0x1000004C;
    static constexpr UIElementID kTextChild = 0x10001B0F;
    static constexpr PropertyID kKind = 0x10000B40, kWatchedPlayerProperty = 852;
    static constexpr std::uint32_t kNameKind = 8;

    EntityKindText(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityKindText() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The text comes as the script's text object.
    void RecvNotice_10000078(std::uint64_t entity, std::int32_t kind, std::uint64_t, NoticeObject* text) override;
    void RecvNotice_1000018C(std::uint64_t entity, std::int32_t kind) override;
    // Kinds available: the entity, the kinds, and the kinds' texts (kind -> text).
    void RecvNotice_1000018D(std::uint64_t entity, NoticeRecord* kinds, NoticeRecord* texts) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { OnPlayerPropertyChanged(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { OnPlayerPropertyChanged(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void WatchPlayer();
    void OnKindAvailable(InstanceID id, std::uint32_t kind, const StringInfo& text);
    void OnKindUnavailable(InstanceID id, std::uint32_t kind);
    void OnKindsAvailable(InstanceID id, const std::map<std::uint32_t, StringInfo>& texts);

    InstanceID GetBoundId() const { return m_bound; }
    UIElement_Text* GetText() const { return m_text; }

private:
    bool IsMine(InstanceID id, std::uint32_t kind) const;
    void OnPlayerPropertyChanged();

    UIElement_Text* m_text = nullptr;
    InstanceID m_bound = kInvalidEntityInstanceID;
    WorldEntity* m_player = nullptr;
};
