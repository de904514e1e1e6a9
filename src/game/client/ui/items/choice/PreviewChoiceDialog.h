// PreviewChoiceDialog (0x100000AF): offers the player a choice between bundles of items and dresses
// a model preview with the chosen one. An offer brings choice bags, each with a choice key
// (0x10001C67; 0 holds the items every choice shares) and a list of item bags (0x10001C49); the
// preview wears the common items first, then the chosen ones, one item per slot key, the last bag
// that names a slot winning. Each choice button shows whether it is the chosen one (state 7), can
// be chosen (11) or has nothing to show (18). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class KeyedTextPanel;
class NoticeGatedPanel;
class ModelPreviewPanel;
class StringInfo;

class PreviewChoiceDialog : public UIElement_Type14, public ECM_Game44, public ECM_Game06 {
public:
    static constexpr std::uint32_t kClassId = 0x100000AF;
    static constexpr PropertyID kPreviewPanelId = 0x100007C8, kKeyedTextPanelId = 0x100007C7;
    static constexpr PropertyID kChoiceKey = 0x10001C67, kChoiceItems = 0x10001C49, kButtonList = 0x10001C68;
    static constexpr PropertyID kItemList = 0x100012C5, kSlotKey = 0x34E;
    static constexpr UIElementID kNoticePanel = 0x10001CD3, kCaptionText = 0x100000A7, kTitleText = 0x100000A9,
                                 kValueText = 0x100000AA, kFirstKindText = 0x100000AB, kSecondKindText = 0x100000AC,
                                 kCloseButton = 0x100000A8, kButtonContainer = 0x10001486;
    static constexpr std::uint32_t kStringTable = 0x10000065, kValueToken = 0x0F35D334, kValueVariable = 0x0050AA9C;
    static constexpr std::uint32_t kOfferTextToken = 0x07475327, kOfferTextVariable = 0x00052615;
    static constexpr std::uint64_t kOfferTextKind = 8;
    static constexpr std::uint32_t kFirstKindEnum = 0x1000006C, kSecondKindEnum = 0x1000006D;
    static constexpr std::uint32_t kClickMessage = 53, kTabooFilterFlag = 32;
    static constexpr std::uint32_t kChosenState = 7, kChoosableState = 11, kEmptyState = 18;

    // What an offer notice carries that the dialog keeps or shows.
    struct Offer {
        InstanceID id = kInvalidEntityInstanceID;
        DID dataId = InvalidDID;
        const StringInfo* title = nullptr;
        PropertyCollection properties;
        std::vector<PropertyValue> bags;
        std::int32_t count = 0;
        std::uint32_t firstKind = 0, secondKind = 0;
        const StringInfo* firstText = nullptr;
        const StringInfo* secondText = nullptr;
        const StringInfo* thirdText = nullptr;
        std::map<std::uint32_t, StringInfo> textsByKey;
    };

    PreviewChoiceDialog(LayoutDesc* layout, const ElementDesc& desc);
    ~PreviewChoiceDialog() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_100000FB(std::uint64_t id, std::uint32_t dataId, NoticeObject* title, NoticeObject* properties,
                             NoticeObjectList* bags, NoticeObjectList*, NoticeObject*, NoticeObject* thirdText,
                             std::uint32_t count, std::uint32_t firstKind, std::uint32_t secondKind, NoticeObject*,
                             NoticeObject*, NoticeRecord*) override;
    void RecvNotice_100001FE(std::uint64_t id, NoticeObject* text) override;
    void RecvNotice_100000C7(std::uint64_t, std::int32_t message) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;

    void OnOfferOpened(const Offer& offer);
    // An offer's text: told to the player as a notice; the notice panel keeps the id and, for a
    // valid one, shows its gated child with it.
    void OnOfferText(InstanceID id, const StringInfo* text);
    void OnOfferAnswered(std::int32_t message);
    void OnCloseRequest(UIElementID element);
    void BindChoiceButtons(UIElement& container);
    void Choose(std::uint32_t key);
    // The items to wear for a choice: the common ones first, one per slot key (the last bag that
    // names a slot wins); items whose slot key is 0 are left out.
    void CollectChoiceItems(std::uint32_t key, std::vector<PropertyValue>& out) const;
    bool HasChoiceItems(std::uint32_t key) const;
    void UpdateChoiceButtons(std::uint32_t chosen);
    void FillKeyedTextPanel(const Offer& offer);
    void SetTexts(const StringInfo* title, std::int32_t count, std::uint32_t firstKind, std::uint32_t secondKind);
    // The slot an item occupies: the last 0x34E of its list 0x100012C5, through the scripts' map;
    // 0 without one.
    static std::uint32_t ItemSlotKey(const PropertyValue& item);
    // A bag's choice key (0 when it names none).
    static std::uint32_t ChoiceKeyOf(const PropertyValue& bag);

    ModelPreviewPanel* GetPreviewPanel() const { return m_previewPanel; }
    KeyedTextPanel* GetKeyedTextPanel() const { return m_keyedTextPanel; }
    NoticeGatedPanel* GetNoticePanel() const { return m_noticePanel; }
    void SetChoiceBags(std::vector<PropertyValue> bags) { m_choiceBags = std::move(bags); }
    const std::vector<PropertyValue>& GetChoiceBags() const { return m_choiceBags; }
    const std::unordered_map<UIElementID, std::uint32_t>& GetChoiceButtons() const { return m_choiceByButton; }
    InstanceID GetOfferId() const { return m_offerId; }

private:
    void HideWithPreview();

    ModelPreviewPanel* m_previewPanel = nullptr;
    KeyedTextPanel* m_keyedTextPanel = nullptr;
    NoticeGatedPanel* m_noticePanel = nullptr;
    UIElement* m_captionText = nullptr;
    UIElement* m_titleText = nullptr;
    UIElement* m_valueText = nullptr;
    UIElement* m_firstKindText = nullptr;
    UIElement* m_secondKindText = nullptr;
    InstanceID m_offerId = kInvalidEntityInstanceID;
    DID m_offerDataId = InvalidDID;
    PropertyCollection m_offerProperties;
    std::vector<PropertyValue> m_choiceBags;
    std::unordered_map<UIElementID, std::uint32_t> m_choiceByButton;
};
