// NoticeGatedPanel (0x1000014F): a panel whose gated child (0x10001CD6) shows with it only once a
// notice has set the panel's flag; it also keeps the InstanceID the notice named. The gated child
// is its busy sign while a reply is awaited: the game's reply for the kept InstanceID (0x10000201:
// the instance, a word, a property collection whose values are the rows) hides it, clears the text child 0x10001CEB and
// fills the list child 0x10001CD5 with one item slot per row (element 0x10001CEA of mapped layout
// 0x100000B5), each holding its row as property 0x100012C5. With the list child it also hears the
// game's flag notice (0x100000C7: an instance and a value), which sets the flag. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PropertyCollection;
class UIElement_ListBox;

class NoticeGatedPanel : public UIElement_Type14, public ECM_Game44 {
public:
    static constexpr std::uint32_t kClassId = 0x1000014F;
    static constexpr UIElementID kGatedChild = 0x10001CD6, kListChild = 0x10001CD5, kTextChild = 0x10001CEB;
    static constexpr std::uint32_t kRowLayoutKey = 0x100000B5;
    static constexpr UIElementID kRowElement = 0x10001CEA;
    static constexpr PropertyID kRowValues = 0x100012C5;
    // The bit of the second flag word that says the layout keeps the panel hidden.
    static constexpr std::uint32_t kF2LayoutHidden = 1u << 2;

    NoticeGatedPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~NoticeGatedPanel() override;

    void UpdateChildren() override;
    void SetVisible(bool visible) override;

    void SetNoticeFlag(bool on) { m_flag = on; }
    bool GetNoticeFlag() const { return m_flag; }
    void SetInstanceId(InstanceID id) { m_instanceId = id; }
    InstanceID GetInstanceId() const { return m_instanceId; }

    // The reply's rows (each value of the collection, by property id, its fields being the row):
    // the busy child hides, the text clears, the list refills.
    void OnReply(const PropertyCollection& rows);
    void RecvNotice_10000201(std::uint64_t instance, std::int32_t, NoticeObject* rows) override;
    void RecvNotice_100000C7(std::uint64_t instance, std::int32_t value) override;

    UIElement_ListBox* GetList() const { return m_list; }

private:
    UIElement* m_gated = nullptr;
    UIElement_ListBox* m_list = nullptr;
    bool m_flag = false;
    bool m_hearsFlag = false;
    InstanceID m_instanceId = kInvalidEntityInstanceID;
};
