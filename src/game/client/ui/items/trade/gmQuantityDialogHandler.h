// gmQuantityDialogHandler: the small dialog in which the player says how many units of an item an
// action takes (a stack moved or split, a stored item taken out). A requester opens it through
// RequestItemQuantity or RequestTargetQuantity (or the notices they fire) and hears the chosen
// count as notice 0x100001F2 (request, item, count), or 0x100003D4 (request, item, count, target,
// extra id) when the request named a target. The count stays between 1 and the maximum while the
// player edits it; a confirmed count above the maximum is refused with a hint, and the dialog
// closes without a notice when the item or the other object goes away, when the target's kind is
// withdrawn (0x100003D5) or when the requester withdraws its request (0x100000B3). One instance
// lives under the in-game root and answers the item views' QuantityDialogs. Main thread only.
//
// How the open notices carry their values (the notice words are 32 bits wide):
//   0x10000122: (request, QuantityOpenTexts*, maximum, item low, item high, other low, other high, 0)
//   0x100003D3: (request, QuantityTargetOpen*, maximum, item low, item high, extra low, extra high, 0)
//   0x100000B3: a pointer to the request's 32-bit value.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"

class PropertyCollection;
class UIElement;
class UIElement_Text;

struct QuantityOpenTexts {
    StringInfo prompt;
    StringInfo label;
};

struct QuantityTargetOpen {
    StringInfo prompt;
    EntityTarget target;
};

class gmQuantityDialogHandler : public UIMessageHandler,
                                public ECM_Physics,
                                public ECM_Game15,
                                public ECM_Game25,
                                public PropertyObserver,
                                public QuantityDialogs {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000022;
    static constexpr UIElementID kPanel = 0x100005C0, kPrompt = 0x100005C2, kLabel = 0x100005C3,
                                 kCountField = 0x100005C5, kHint = 0x100005C6, kConfirm = 0x100005C8,
                                 kCancel = 0x100005C9, kMaximum = 0x10001437, kHalf = 0x10001438, kOne = 0x10001439,
                                 kMinus = 0x1000143A, kPlus = 0x1000143B;
    static constexpr PropertyID kStackCount = 0x10000E7B;
    static constexpr PropertyID kRequestItem = 0x10002DB9, kRequestDescription = 0x100030BB,
                                kDescriptionLimit = 0x1000082D;
    static constexpr std::uint32_t kTextTable = 0x10000065, kDefaultLabelToken = 0x05C96D29,
                                   kNotANumberToken = 0x0CE28EF5, kTooManyToken = 0x010C9E69,
                                   kMaximumVariable = 0x0007A105;
    static constexpr std::uint32_t kConfirmKey = 162;

    explicit gmQuantityDialogHandler(UIMessageHandlerBase* host);
    ~gmQuantityDialogHandler() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    // The requests other game UI code makes; true with the new request's value when the dialog
    // opens. The item must be live and both of its limits above 1.
    static bool RequestItemQuantity(InstanceID item, const StringInfo& label, std::uint32_t& request);
    static bool RequestItemQuantity(InstanceID item, std::uint32_t& request);
    // The collection names the item (0x10002DB9) and its description (0x100030BB), and its count
    // (0x10000E7B); the description's own limit is its int 0x1000082D.
    static bool RequestTargetQuantity(const PropertyCollection& request, const EntityTarget& target, InstanceID extra,
                                      std::uint32_t& requestValue);

    // QuantityDialogs.
    bool PromptStackSplit(InstanceID item, std::uint32_t& requestId) override;
    bool PromptBankItemSplit(const PropertyCollection& shortcutData, const EntityTarget& storage, InstanceID container,
                             std::uint32_t& requestId) override;

    void Open(std::uint32_t request, const StringInfo& prompt, const StringInfo& label, std::uint32_t maximum,
              InstanceID item, InstanceID other);
    void OpenWithTarget(std::uint32_t request, const StringInfo& prompt, std::uint32_t maximum, InstanceID item,
                        const EntityTarget& target, InstanceID extra);
    void SetCount(std::uint32_t count);
    void Confirm();
    void Finish(bool confirmed, std::uint32_t count = 0);

    static gmQuantityDialogHandler* Get();

    UIElement* GetPanel() const { return m_panel; }
    std::uint32_t GetRequest() const { return m_request; }
    std::uint32_t GetMaximum() const { return m_maximum; }
    InstanceID GetItem() const { return m_item; }
    RefWString GetCountText() const;
    // The hint's token (0 when cleared).
    std::uint32_t GetHintToken() const { return m_hintToken; }

    // Notices.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_100003D3(std::uint32_t request, NoticeObject* open, std::uint32_t maximum, std::uint32_t itemLow,
                             std::uint32_t itemHigh, std::uint32_t extraLow, std::uint32_t extraHigh,
                             std::uint32_t) override;
    void RecvNotice_10000122(std::uint32_t request, NoticeObject* texts, std::uint32_t maximum, std::uint32_t itemLow,
                             std::uint32_t itemHigh, std::uint32_t otherLow, std::uint32_t otherHigh,
                             std::uint32_t) override;
    void RecvNotice_100003D5(std::uint32_t kind) override;
    void RecvNotice_100000B3(NoticeObject* request) override;
    void RecvNotice_100003BD(NoticeObject*, std::int32_t, std::int32_t, std::uint64_t item) override;
    void RecvNotice_100003BE(Entity*, EntityTarget*, std::int32_t, std::int32_t, std::uint64_t item, std::int32_t,
                             std::int32_t) override;

    // PropertyObserver: the watched item's stack count.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

private:
    struct ReadCountResult {
        std::uint32_t value = 1;
        bool empty = true;
    };
    ReadCountResult ReadCount() const;
    void ShowHint(std::uint32_t token, bool withMaximum);
    void ClearHint();
    void Watch(InstanceID item);
    void Unwatch(InstanceID item);
    void ReadStackCount(const PropertyValue& value);
    bool HasTargetObject() const { return m_target.GetId() != kInvalidEntityInstanceID; }

    UIElement* m_panel = nullptr;
    UIElement_Text* m_prompt = nullptr;
    UIElement_Text* m_countField = nullptr;
    UIElement_Text* m_hint = nullptr;
    std::uint32_t m_maximum = 0;
    InstanceID m_item = kInvalidEntityInstanceID;
    InstanceID m_other = kInvalidEntityInstanceID;
    std::uint32_t m_request = 0;
    EntityTarget m_target;
    InstanceID m_extra = kInvalidEntityInstanceID;
    std::uint32_t m_hintToken = 0;
    // The count text when the layout has no count field.
    RefWString m_countText;
};
