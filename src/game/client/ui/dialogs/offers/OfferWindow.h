// OfferWindow: the window in which the player takes or declines a record a world object offers
// for an amount of a currency (notice 0x1000024D). It shows the record's name, description and
// count line and its cost, and keeps the accept button disabled, with the reasons as its
// tooltip, while the balance last reported (0x10000442) is below the cost or the scripts object;
// accepting asks for a confirmation when the scripts want one. It closes when the player walks
// away from the offering object, declines, or a close notice names it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/state/scripts/TriggerClient.h"

class AppearanceModelView;
class CurrencyCostElement;

// The game scripts behind the window; the default calls them by id, tests install their own.
class RecordCountText;

class OfferWindowScripts {
public:
    virtual ~OfferWindowScripts() = default;
    virtual bool FillRecord(std::uint32_t recordId, ScriptRecord1935& record);        // 0x07860002
    virtual PropertyCollection Details(std::uint32_t recordId);                        // 0x07870006
    virtual std::uint32_t Objection(InstanceID entity, std::uint32_t recordId);        // 0x07860017
    virtual bool ReasonText(std::uint32_t reason, StringInfo& out);                    // 0x010C000F
    virtual bool WantsConfirmation();                                                  // 0x0C3D001F
    virtual void Accept(InstanceID entity, std::uint32_t recordId);                    // 0x07860003
    virtual std::uint32_t ShowDialog(UIMessageHandlerBase* owner, const PropertyCollection& description);
    virtual void CloseDialog(std::uint32_t request);

    static OfferWindowScripts& Get();
    // Null restores the default.
    static void Set(OfferWindowScripts* scripts);
};

class OfferWindow : public UIMessageHandler,
                    public ECM_Session,
                    public ECM_Game08,
                    public ECM_Game87,
                    public ECM_Game06,
                    public ECM_Client,
                    public ECM_Game15,
                    public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000081;
    static constexpr UIElementID kWindow = 0x10001107, kClose = 0x1000110C, kDecline = 0x1000110E, kAccept = 0x1000110D;
    static constexpr UIElementID kName = 0x10001111, kDescription = 0x10001113, kCountLine = 0x10001112;
    static constexpr UIElementID kCost = 0x10001114, kItemView = 0x10001115, kDetail = 0x10001116;
    static constexpr std::uint32_t kDetailClass = 0x1000005E;
    static constexpr PropertyID kWatchedProperty = 0x10003DCA, kAccepted = 0x5A5;
    static constexpr std::uint32_t kTextTable = 0x10000065, kCountToken = 0x01249765, kCountTextVariable = 0x046A6862;
    static constexpr std::uint32_t kCountVariable = 0x0050AA9C, kShortToken = 0x0C8DB139, kObjectionToken = 0x02D42E6E;
    static constexpr std::uint32_t kConfirmTable = 0x10000090, kConfirmToken = 0x05627867;

    explicit OfferWindow(UIMessageHandlerBase* host);
    ~OfferWindow() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    void RecvNotice_1000024D(std::uint64_t entity, std::int32_t recordId, std::int32_t b, bool c) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000442(std::int32_t value, std::int32_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_100001A0(std::uint64_t entity) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPropertyChanged(nullptr, value, value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Open(InstanceID entity, std::uint32_t recordId);
    void Close();
    void RefreshTexts();
    // The detail element shows the record's model: the scripts' appearance data for the record
    // and the record's further value as the object described.
    void RefreshDetails();
    void UpdateAcceptButton();
    void Accept();
    void AcceptNow();
    // The dialog's answer: accepted or not.
    void OnDialogAnswered(std::uint32_t request, bool accepted);

    UIElement* GetWindow() const { return m_window; }
    InstanceID GetOfferEntity() const { return m_offerEntity; }
    std::uint32_t GetRecordId() const { return m_recordId; }
    std::uint32_t GetBalance() const { return m_balance; }
    std::uint32_t GetRequest() const { return m_request; }
    bool IsAcceptEnabled() const { return m_acceptEnabled; }
    const StringInfo& GetAcceptReasons() const { return m_reasons; }

private:
    // The record's words: the count, the cost and the value only the detail element takes.
    std::uint32_t Count() const { return m_record.word1; }
    std::uint32_t Cost() const { return m_record.word2; }
    std::uint32_t DetailValue() const { return m_record.word3; }

    UIElement* m_window = nullptr;
    UIElement* m_accept = nullptr;
    UIElement* m_name = nullptr;
    UIElement* m_description = nullptr;
    UIElement* m_countLine = nullptr;
    CurrencyCostElement* m_cost = nullptr;
    RecordCountText* m_itemView = nullptr;
    AppearanceModelView* m_detail = nullptr;
    InstanceID m_offerEntity = kInvalidEntityInstanceID;
    ScriptRecord1935 m_record;
    std::uint32_t m_recordId = 0;
    std::uint32_t m_balance = 0;
    std::uint32_t m_request = 0;
    bool m_acceptEnabled = false;
    StringInfo m_reasons;
    DistanceTriggerClient m_watch;
};
