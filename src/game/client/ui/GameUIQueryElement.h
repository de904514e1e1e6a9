// The game layer's query elements: UI elements that show one property of a game object that the
// game scripts compute on demand. An element is bound to its query target through properties,
// gathers its input properties, asks script function 0x010D0001 for its result property and shows
// the answer, at once or when notice 0x100001B4 brings it later. While an answer is outstanding
// inside a tooltip, the tooltip counts it as a pending load and is shown only when all its
// contents have arrived.
//
// GameUIElement is one template over the framework element it is built on; GameUIElementLite is
// the light form without the query that only refreshes its display on property 0x10000330.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassImplementations.h"
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"

// The object a query element asks about: an InstanceID, a data id, or both; unbound when all
// three words are 0.
struct QueryTarget {
    std::uint32_t instanceLow = 0;
    std::uint32_t instanceHigh = 0;
    std::uint32_t dataId = 0;

    void Reset() { *this = QueryTarget(); }
    std::uint64_t GetInstanceID() const { return (std::uint64_t{instanceHigh} << 32) | instanceLow; }
    bool IsBound() const { return instanceLow != 0 || instanceHigh != 0 || dataId != 0; }
    // Each stores only while the other part is unset.
    bool BindInstance(std::uint64_t instance);
    bool BindDataID(std::uint32_t id);
    bool Set(std::uint64_t instance, std::uint32_t id);
    bool operator==(const QueryTarget& other) const = default;
};

// Property ids the query elements read.
enum : PropertyID {
    kQueryBindDataID = 0x10000421,
    kQueryBindInstance = 0x10000C2A,
    kQueryPairDataID = 0x10002896,
    kQueryPairInstance = 0x10002897,
    kQueryInputList = 0x100012C5,
    kQueryResultKindProperty = 0x10005D73,
    kQueryRefreshProperty = 0x10000330,
    kTooltipSendsMessage = 0x100007C9,
};
inline constexpr std::uint32_t kQueryInputGroup = 0x1000006F;
inline constexpr std::uint32_t kQueryStatusAnswered = 0;
inline constexpr std::uint32_t kQueryStatusLater = 0x10000258;
inline constexpr StateID kQueryWaitingState = 0x10000099;
inline constexpr std::uint32_t kTooltipLoadedMessage = 0x10000007;

// Script function 0x010D0001: computes `kind` for `target` from `request` into `reply`; answers
// 0 (answered), 0x10000258 (the answer follows with notice 0x100001B4, `requestId` filled) or
// another status. The program installs ScriptGameUIQueryScripts, which calls the script's
// generated stub; without an installed one the call cannot be made and answers 0 with the reply
// left empty.
class GameUIQueryScripts {
public:
    virtual ~GameUIQueryScripts() = default;
    virtual std::uint32_t Query(const QueryTarget& target, PropertyID kind, const PropertyCollection& request,
                                PropertyValue& reply, std::uint32_t& requestId) = 0;
};
void SetGameUIQueryScripts(GameUIQueryScripts* scripts);
GameUIQueryScripts* GetGameUIQueryScripts();
// The query elements' one way to the scripts: the installed GameUIQueryScripts.
std::uint32_t AskGameUIQueryScripts(const QueryTarget& target, PropertyID kind, const PropertyCollection& request,
                                    PropertyValue& reply, std::uint32_t& requestId);

// Places the tooltip when it is the element manager's current one; else nothing.
void PlaceCurrentTooltip(UIElement* tooltip);

// The shared part of every query element, whatever its framework base.
class GameUIQueryState {
public:
    const QueryTarget& GetQueryTarget() const { return m_target; }
    PropertyID GetResultPropertyID() const { return m_resultProperty; }
    std::uint32_t GetPendingSerial() const { return m_pendingSerial; }
    bool IsWaiting() const { return m_waiting; }
    // In the order the class added them; a second addition of an id changes nothing.
    const std::vector<PropertyID>& GetInputSet() const { return m_inputs; }
    void SetResultPropertyID(PropertyID id) { m_resultProperty = id; }
    void AddInput(PropertyID id);

protected:
    // The property handler of the family; false when the value must not reach the base.
    bool ApplyQueryProperty(UIElement& self, const PropertyValue& value);
    void RunQueryOn(UIElement& self);
    void OnReplyNotice(UIElement& self, const QueryTarget* target, const PropertyValue* value, std::uint32_t serial);
    bool AreInputsPresentOn(const UIElement& self) const;
    // The load root the element counted its wait on, while it counts one there and is not that
    // root itself (a root takes its own count along wherever it goes); null otherwise.
    UIElement* CountedLoadRoot(UIElement& self) const;
    // After a move: the element's wait no longer counts on `root` once it stands outside it (taken
    // out of its tooltip, or out of the tree to be destroyed later), and the root that waited only
    // for it is finished.
    void LeftLoadRoot(UIElement& self, UIElement* root);
    // As the element is destroyed while its parent link still stands: it gives back what it
    // counted, unless the root itself is going (the tooltip closing with its contents).
    void GiveBackLoadOnDestroy(UIElement& self);
    virtual void DeliverResult(const PropertyValue& value) = 0;
    virtual void RunQueryVirtual() = 0;
    virtual ~GameUIQueryState() = default;

private:
    // Takes one load from the root of `at` and shows the tooltip when that was its last one.
    static void GiveBackLoad(GameTooltipManager& tooltips, UIElement* at);

    QueryTarget m_target;
    std::vector<PropertyID> m_inputs;
    std::uint32_t m_pendingSerial = 0;
    PropertyID m_resultProperty = 0;
    // One pending load per wait: a second query while waiting does not count another load, and a
    // repeated reply does not remove a load that another element counted.
    bool m_waiting = false;
    bool m_loadCounted = false;
    // The first wait and the first late answer an element takes are logged; later ones are not.
    bool m_waitLogged = false;
    bool m_lateAnswerLogged = false;
};

// The script-raised notice listener of the game elements: all seven handlers do nothing but the
// last, which the query family implements.
using GameScriptUIListener = ECM_Game44;

// The two listener interfaces every game element carries, the script-raised notices first and
// then the physics family (an entity going away or becoming available); every operation does
// nothing until an element class replaces it.
class ListenerPair : public GameScriptUIListener, public ECM_Physics {
};

// The display of one registered query class: shows `result` on `element`, whose class asks for
// `resultId`. The query display library enters them at start-up; a class without one keeps the
// empty display of the family base.
using QueryDisplayOperation = void (*)(UIElement& element, PropertyID resultId, const PropertyValue& result);
void RegisterQueryDisplay(std::uint32_t classId, QueryDisplayOperation operation);
// Null for a class without a display.
QueryDisplayOperation FindQueryDisplay(std::uint32_t classId);
std::uint32_t CountQueryDisplays();
// Runs the display registered for the element's class id, if any.
void ShowRegisteredDisplay(UIElement& element, PropertyID resultId, const PropertyValue& result);

template <class Base> class GameUIElement : public Base, public ListenerPair, public GameUIQueryState {
public:
    GameUIElement(LayoutDesc* layout, const ElementDesc& desc) : Base(layout, desc)
    {
        GameScriptUIListener::Subscribe(kId_100001B4, this);
    }
    // Here the parent link still stands (the framework element drops it only in its own teardown).
    ~GameUIElement() override { GiveBackLoadOnDestroy(*this); }

    void ApplyProperty(const PropertyValue& value) override
    {
        if (ApplyQueryProperty(*this, value)) Base::ApplyProperty(value);
    }
    void SetParent(UIElement* parent) override
    {
        UIElement* root = CountedLoadRoot(*this);
        Base::SetParent(parent);
        if (root != nullptr) LeftLoadRoot(*this, root);
    }
    virtual void RunQuery() { RunQueryOn(*this); }
    // The element class's display of the computed value; ignores values of other property ids.
    virtual void OnQueryResult(const PropertyValue&) {}
    bool AreQueryInputsPresent() const { return AreInputsPresentOn(*this); }
    // Notice 0x100001B4: the target, the computed value and the request id.
    void RecvNotice_100001B4(NoticeObject* target, NoticeObject* value, std::int32_t serial) override
    {
        OnScriptQueryResult(static_cast<const QueryTarget*>(target), static_cast<const PropertyValue*>(value),
                            static_cast<std::uint32_t>(serial));
    }
    void OnScriptQueryResult(const QueryTarget* target, const PropertyValue* value, std::uint32_t serial)
    {
        OnReplyNotice(*this, target, value, serial);
    }

protected:
    void DeliverResult(const PropertyValue& value) override { OnQueryResult(value); }
    void RunQueryVirtual() override { RunQuery(); }
};

// The body of one registered query class: sets the result property and adds the input ids after
// the family base is built.
template <class Family, PropertyID Result, PropertyID... Inputs> class GameUIQueryBody : public Family {
public:
    static constexpr PropertyID kResultProperty = Result;
    GameUIQueryBody(LayoutDesc* layout, const ElementDesc& desc) : Family(layout, desc)
    {
        this->SetResultPropertyID(Result);
        (this->AddInput(Inputs), ...);
    }
    // The registered class's display, found by the class id the element answers.
    void OnQueryResult(const PropertyValue& value) override
    {
        ShowRegisteredDisplay(*this, this->GetResultPropertyID(), value);
    }
};

// The two classes whose result property comes from a non-zero enumeration value of 0x10005D73.
template <class Family> class GameUIQueryBodyByProperty : public Family {
public:
    GameUIQueryBodyByProperty(LayoutDesc* layout, const ElementDesc& desc) : Family(layout, desc) {}
    void ApplyProperty(const PropertyValue& value) override
    {
        std::uint32_t kind = 0;
        if (value.GetPropertyID() == kQueryResultKindProperty &&
            (value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName) &&
            value.GetEnum(kind) && kind != 0)
            this->SetResultPropertyID(kind);
        Family::ApplyProperty(value);
    }
    void OnQueryResult(const PropertyValue& value) override
    {
        ShowRegisteredDisplay(*this, this->GetResultPropertyID(), value);
    }
};

// The light base: the listener interfaces without the query; property 0x10000330 refreshes.
template <class Base> class GameUIElementLite : public Base, public ListenerPair {
public:
    GameUIElementLite(LayoutDesc* layout, const ElementDesc& desc) : Base(layout, desc)
    {
        GameScriptUIListener::Subscribe(kId_100001B4, this);
    }
    ~GameUIElementLite() override = default;

    void ApplyProperty(const PropertyValue& value) override
    {
        if (value.GetPropertyID() == kQueryRefreshProperty) {
            Refresh();
            return;
        }
        Base::ApplyProperty(value);
    }
    virtual bool Refresh() { return OnRefresh(); }
    // The element class's display; nothing in the base.
    virtual bool OnRefresh() { return false; }
};

// The body of one registered light class: its refresh is the display registered for its class id.
template <class Family> class GameUIRefreshBody : public Family {
public:
    using Family::Family;
    bool OnRefresh() override
    {
        if (FindQueryDisplay(this->GetClassNumber()) == nullptr) return false;
        ShowRegisteredDisplay(*this, 0, PropertyValue());
        return true;
    }
};

// The query classes built on the countdown text. With the seconds form on, the time left shows
// as a plain number of seconds: whole while the countdown runs, with one decimal while it
// stands (the class that asks for it says which, with SetRunning).
class GameUIElement_Countdown : public GameUIElement<CountdownTextElement> {
public:
    GameUIElement_Countdown(LayoutDesc* layout, const ElementDesc& desc) : GameUIElement<CountdownTextElement>(layout, desc)
    {
    }
    void SetSecondsForm(bool on) { m_secondsForm = on; }
    void SetRunning(bool running) { m_running = running; }
    bool IsRunningForm() const { return m_running; }
    void FormatTime(float seconds, StringInfo& out, float& refreshInterval) override;

private:
    bool m_secondsForm = false;
    bool m_running = false;
};

// The query class built on the meter that watches the entity of its query target itself: the
// first result that finds the entity live starts the watch (its fraction 0x10001008, its mode
// 0x100005D6 and the properties its relation state depends on) and every result sets the
// element's state by the entity's relation. The watch ends when the entity goes away for good
// or with the element.
class GameUIElement_EntityMeter : public GameUIElement<UIElement_Meter> {
public:
    static constexpr PropertyID kFractionSource = 0x10001008, kModeSource = 0x100005D6, kFraction = 755;
    GameUIElement_EntityMeter(LayoutDesc* layout, const ElementDesc& desc);
    ~GameUIElement_EntityMeter() override;
    // The display of every result.
    void WatchTargetEntity();
    bool IsWatching() const { return m_watching; }
    void RecvNotice_0000001F(Entity* source, std::uint32_t final) override;
    void OnWatchedProperty(const PropertyValue& value);

private:
    class Notices final : public PropertyObserver {
    public:
        explicit Notices(GameUIElement_EntityMeter& meter) : m_meter(meter) {}
        void OnPropertyAdded(void*, const PropertyValue& value) override { m_meter.OnWatchedProperty(value); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
        {
            m_meter.OnWatchedProperty(value);
        }
        void OnPropertyRemoved(void*, const PropertyValue& value) override { m_meter.OnWatchedProperty(value); }

    private:
        GameUIElement_EntityMeter& m_meter;
    };
    void StopWatching();

    Notices m_notices{*this};
    std::uint64_t m_watched = 0;
    bool m_watching = false;
};

// The family bases by the framework element they are built on: the game list box (base L), the
// countdown text (A), the record icon (D); the local-player text is its family's element type
// until its own class lands.
using GameUIElement_Text = GameUIElement<UIElement_Text>;
using GameUIElement_List = GameUIElement<AutoSizeListBox>;
using GameUIElement_TextEx = GameUIElement_Countdown;
using GameUIElement_TextDerived = GameUIElement<TooltipTextLabelVariant>;
using GameUIElement_Type14 = GameUIElement<UIElement_Type14>;
using GameUIElement_ListBox = GameUIElement<UIElement_ListBox>;
using GameUIElement_Type17 = GameUIElement<UIElement_Meter>;
using GameUIElement_Basic = GameUIElementLite<UIElement_Text>;
using GameUIElement_BasicType14 = GameUIElementLite<UIElement_Type14>;
