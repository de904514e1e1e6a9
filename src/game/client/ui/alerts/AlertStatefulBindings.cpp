// The alert bindings that keep state after binding: listeners, a countdown or a copy of the
// parameters through which the alert updates its label or withdraws itself.
#include <unordered_map>

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/alerts/AlertBinding.h"
#include "game/client/ui/alerts/AlertButton.h"
#include "game/client/ui/alerts/AlertServices.h"

// Named rather than anonymous: the library builds as one unit with the simple bindings.
namespace stateful_alerts {

constexpr std::uint32_t kUIRequestNotice = 0x10000065;
constexpr std::uint32_t kDialogAnswer = 0x15;
constexpr PropertyID kText = 0x100014BF;
constexpr PropertyID kRecord = 0x100007CF;
constexpr PropertyID kTarget = 0x1000265B;

using Source = AlertSource;

bool HasPlayer()
{
    return GetAlertServices().LocalPlayer() != kInvalidEntityInstanceID;
}

// The local player as a script or notice argument. Without a player this is the invalid id as a
// number, so callers that need a real one ask HasPlayer first.
std::uint64_t Player()
{
    return static_cast<std::uint64_t>(GetAlertServices().LocalPlayer());
}

StringInfo Label(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kAlertLabelTable);
    return text;
}

// A word the event does not carry reads as 0, so handlers may ask for any index, but cannot tell a
// missing word from a real 0.
std::uint64_t Word(const AlertEvent& event, std::size_t index)
{
    return index < event.words.size() ? event.words[index] : 0;
}

// Gives 0 when the property is absent; callers take 0 to mean that no record or product was named.
std::uint32_t DataID(const PropertyCollection& from, PropertyID id)
{
    const PropertyValue* value = from.Find(id);
    return value ? value->GetWord32() : 0;
}

// Alerts 34 and 35: the time left until the parameters' end time, refreshed every second.
class CountdownAlertBinding final : public AlertBinding {
public:
    // Keeps the text as a template and the end time on the game clock. Only an end strictly later
    // than now is accepted; an alert that arrives at or after its end is dismissed at once and
    // refused.
    bool Bind(AlertButton& button, const PropertyCollection& parameters) override
    {
        m_button = &button;
        parameters.GetStringInfo(kText, m_text);
        float end = 0.0f;
        parameters.GetFloat(0x10000154, end);
        m_end = end;
        const double now = GetAlertServices().GameTime();
        if (m_end > now) {
            Refresh(now);
            m_nextRefresh = now + 1.0;
            Listen(Source::Update, 7);
            return true;
        }
        DismissAlert(button.AlertId());
        StopListening(Source::Update, 7);
        return false;
    }
    void OnEvent(AlertSource, std::uint32_t, const AlertEvent&) override
    {
        const double now = GetAlertServices().GameTime();
        // Updates can come far more often than the label needs to change. After a refresh at 100.0
        // the next is due at 101.0: an update at 100.4 returns here, one at 101.2 refreshes and
        // moves the due time to 102.2.
        if (now < m_nextRefresh)
            return;
        // The end itself still counts as running. With an end of 110.0, an update at exactly 110.0
        // shows a remaining time of zero, and the alert goes with the first due update after that.
        // Withdrawal can therefore trail the end by about a second.
        if (now > m_end) {
            DismissAlert(m_button->AlertId());
            StopListening(Source::Update, 7);
            m_nextRefresh = 0.0;
            return;
        }
        Refresh(now);
        m_nextRefresh = now + 1.0;
    }

private:
    void Refresh(double now)
    {
        StringInfo left;
        GetAlertServices().FormatDuration(m_end - now, left);
        // The same template is filled in again on each refresh; only the remaining time differs.
        // If it does not resolve, the button keeps the text it had.
        m_text.SetVariableStringInfo(0x2421A93, left);
        if (m_text.Resolve(false, false))
            m_button->SetText(m_text);
    }

    AlertButton* m_button = nullptr;
    double m_nextRefresh = 0.0;
    double m_end = 0.0;
    StringInfo m_text;
};

// Alerts 45 to 59 of the one offer button: a store offer while the product is available.
class OfferAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton& button, const PropertyCollection& parameters) override
    {
        // Copied before the availability check, which reads the product from it. The click and
        // GetLabel also need the values after Bind has returned.
        m_parameters = parameters;
        m_alertId = button.AlertId();
        if (!IsOfferAvailable())
            return false;
        StringInfo label;
        if (m_parameters.GetStringInfo(0x1000389C, label))
            button.SetText(label);
        // Listening starts only once the offer is accepted. A change of either property leads to
        // the same full check, so OnEvent need not look at which one it was.
        Listen(Source::Property, 0x1D6);
        Listen(Source::Property, 0x10004A69);
        return true;
    }
    void OnEvent(AlertSource, std::uint32_t, const AlertEvent&) override
    {
        if (!IsOfferAvailable())
            DismissAlert(m_alertId);
    }
    void Activate() override
    {
        auto& services = GetAlertServices();
        // With the store unavailable the click does nothing, and the alert stays in the tray.
        if (!services.StoreAvailable())
            return;
        PropertyCollection dialog;
        StringInfo text;
        if (m_parameters.GetStringInfo(0x1000389C, text))
            dialog.SetStringInfo(1375, text);
        // Only properties the alert really carries are passed on, so the dialog can tell an absent
        // one from a zero.
        for (PropertyID id : {0x10003893u, 0x10003892u, 0x100039BFu})
            if (const PropertyValue* value = m_parameters.Find(id))
                dialog.Set(id, *value);
        dialog.SetEnum(1303, 0x10000004);
        // The dialog's number is not kept: the alert is finished once the offer is shown, whatever
        // the answer.
        services.ShowDialog(AlertServices::DialogHost::MainMenu, dialog);
        DismissAlert(m_alertId);
    }
    bool GetLabel(StringInfo& out) override { return m_parameters.GetStringInfo(0x100057AA, out); }

private:
    // Decides whether the offer may still stand. No player counts as available, even before the
    // store is asked; after that an unavailable store ends the offer, and an offer naming no
    // product stands.
    bool IsOfferAvailable()
    {
        auto& services = GetAlertServices();
        if (!HasPlayer())
            return true;
        if (!services.StoreAvailable())
            return false;
        const std::uint32_t product = DataID(m_parameters, 0x10003893);
        if (product == 0)
            return true;
        // Either of two findings ends the offer: the first script answers yes, or the second and
        // third both do. With answers no, yes, no the offer stands; with no, yes, yes it ends. The
        // third script is asked only after a yes from the second.
        return !(services.Script(0x09E80054, {product}) ||
                 (services.Script(0x09E7002E, {product}) && services.Script(0x09E70011, {product, Player()})));
    }

    PropertyCollection m_parameters;
    std::int32_t m_alertId = 0;
};

// Alert 53: asks through a dialog on the tray before the request goes out. Only one dialog is
// pending at a time: a further request while it is open would orphan the first answer.
class ConfirmAlertBinding final : public AlertBinding {
public:
    // The tray is not owned and may be null, in which case a click asks nothing.
    explicit ConfirmAlertBinding(AlertTray* tray) : m_tray(tray) {}
    bool Bind(AlertButton& button, const PropertyCollection&) override
    {
        m_button = &button;
        // Answers to other dialogs of the client arrive here too; OnEvent picks out its own by
        // number.
        Listen(Source::ClientNotice, kDialogAnswer);
        GetAlertServices().Script(0x01260001, {155});
        Refresh();
        if (HasPlayer())
            for (std::uint32_t notice : {0x100003BBu, 0x10000212u, 0x1000005Au, 0x10000072u, 0x100000E0u})
                Listen(Source::Notice, notice);
        return true;
    }
    void Activate() override
    {
        auto& services = GetAlertServices();
        // A nonzero m_dialog marks a question still open, so repeated clicks do not open a second
        // one. The script is asked last and can also forbid the dialog.
        if (!m_tray || m_dialog != 0 || !services.Script(0x01CC001F, {}))
            return;
        PropertyCollection dialog;
        StringInfo question;
        question.SetTokenAndTable(0x06EF3707, 0x10000065);
        dialog.SetEnum(1303, 2);
        dialog.SetStringInfo(1138, question);
        dialog.SetBool(284, true);
        // A result of 0 means no dialog was shown, which leaves the binding free to ask again on
        // the next click.
        m_dialog = services.ShowDialog(AlertServices::DialogHost::Tray, dialog);
    }
    void OnEvent(AlertSource source, std::uint32_t id, const AlertEvent& event) override
    {
        if (source == Source::ClientNotice) {
            // The test for 0 matters by itself: a notice without words reads as 0 and would
            // otherwise match when no question is open. With dialog 12 pending, only an answer
            // whose first word is 12 gets past.
            if (m_dialog == 0 || Word(event, 0) != m_dialog)
                return;
            // Cleared for a yes and a no alike, so the question can be asked again later.
            m_dialog = 0;
            bool yes = false;
            // The request goes out only on an explicit yes; a missing collection or a missing flag
            // counts as no.
            if (event.collection && event.collection->GetBool(1445, yes) && yes)
                GetAlertServices().Script(0x01CC001E, {});
        } else if (id == 0x100003BB) {
            // This notice acts exactly like a click, with the same conditions. The other notices
            // only bring the label up to date.
            Activate();
        } else {
            Refresh();
        }
    }
    std::uint32_t PendingDialog() const { return m_dialog; }

private:
    void Refresh()
    {
        auto& services = GetAlertServices();
        if (!HasPlayer())
            return;
        std::uint32_t token = 0x0762E8E0;
        // Picks one of three labels. A no from the first script keeps the default token; a yes
        // leads to the second script, whose answer chooses between the other two.
        if (services.Script(0x019D000E, {Player()}))
            token = services.Script(0x019D000D, {Player(), Player()}) ? 0x09289610 : 0x08CC2DE0;
        const StringInfo label = Label(token);
        // A label that does not resolve is not shown, so the button never swaps a readable text
        // for a broken one.
        if (label.Resolve(false, false))
            m_button->SetText(label);
    }

    AlertTray* m_tray;
    AlertButton* m_button = nullptr;
    std::uint32_t m_dialog = 0;
};

// Alert 64: the alerts waiting in the embedded tray.
class TrayCountAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton& button, const PropertyCollection& parameters) override
    {
        m_button = &button;
        Listen(Source::Notice, 0x1000049A);
        Listen(Source::Notice, 0x1000049C);
        // The alert stands for at least one waiting entry, so the count starts at 1 for parameters
        // that give none.
        std::int32_t count = 1;
        parameters.GetInt(0x100056F6, count);
        SetCount(count);
        return true;
    }
    void OnEvent(AlertSource, std::uint32_t id, const AlertEvent& event) override
    {
        // Both notices carry the new count as their first word, but only this one draws attention.
        // With a first word of 3 it flashes and shows 3; the other notice with 2 just shows 2.
        if (id == 0x1000049A)
            m_button->Flash();
        SetCount(static_cast<std::int64_t>(Word(event, 0)));
    }
    void Activate() override { GetAlertServices().RequestAll(0x1000023F); }

private:
    void SetCount(std::int64_t count)
    {
        StringInfo text = Label(0x00DE4133);
        text.SetIntVariable(0x539D, count);
        // The count goes to a text element of its own below the button, not through SetLabel, so
        // the button's label and the count do not overwrite each other.
        GetAlertServices().SetDescendantText(*m_button, 0x10003652, text);
    }

    AlertButton* m_button = nullptr;
};

// Alerts 26 and 27: an offer from another entity, withdrawn when that entity's offer ends.
class TargetedAlertBinding final : public AlertBinding {
public:
    explicit TargetedAlertBinding(std::int32_t alertId) : m_alertId(alertId) {}
    bool Bind(AlertButton&, const PropertyCollection& parameters) override
    {
        parameters.GetInt(0x10000338, m_value);
        parameters.GetInstanceID(kTarget, m_target);
        Listen(Source::Notice, 0x100002EE);
        // Alert 27 can end through one more notice than alert 26. Both notices name the entity in
        // their first word, so one handler serves them.
        if (m_alertId == 27)
            Listen(Source::Notice, 0x100002ED);
        return true;
    }
    void Activate() override
    {
        // Tells the game which offer was taken. Both members are read before the dismissal, which
        // can withdraw the alert and destroy this binding.
        GetAlertServices().FireNotice(0x100002DE, {m_target, static_cast<std::uint64_t>(m_value)});
        DismissAlert(m_alertId);
    }
    void OnEvent(AlertSource, std::uint32_t, const AlertEvent& event) override
    {
        // The notices concern offers of any entity; only those of the one that raised this alert
        // withdraw it.
        if (Word(event, 0) == m_target)
            DismissAlert(m_alertId);
    }

private:
    std::int32_t m_alertId;
    std::int32_t m_value = 0;
    std::uint64_t m_target = kInvalidEntityInstanceID;
};

// Alert 30: an entity to turn to.
class EntityAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton&, const PropertyCollection& parameters) override
    {
        parameters.GetInstanceID(kTarget, m_target);
        // Without a player the alert is still accepted, but no notice will withdraw it.
        if (HasPlayer())
            Listen(Source::Notice, 0x10000179);
        return true;
    }
    void Activate() override
    {
        GetAlertServices().Script(0x01270006, {Player(), m_target, 1});
        DismissAlert(30);
    }
    void OnEvent(AlertSource, std::uint32_t, const AlertEvent& event) override
    {
        if (Word(event, 0) == m_target)
            DismissAlert(30);
    }

private:
    std::uint64_t m_target = kInvalidEntityInstanceID;
};

// Alert 60: a record, withdrawn when the player's record changes other than to the neutral value.
class RecordAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton&, const PropertyCollection& parameters) override
    {
        m_record = DataID(parameters, kRecord);
        if (HasPlayer())
            Listen(Source::Notice, 0x1000019F);
        return true;
    }
    void Activate() override
    {
        // An alert without a record has nothing to open, yet the click still dismisses it.
        if (m_record != 0)
            GetAlertServices().FireNotice(0x10000058, {m_record});
        DismissAlert(60);
    }
    void OnEvent(AlertSource, std::uint32_t, const AlertEvent& event) override
    {
        // Both words must fit. For this record, a second word of 0x10000000 leaves the alert in
        // place, while another value withdraws it; a missing second word reads as 0 and withdraws
        // it as well.
        if (Word(event, 0) == m_record && Word(event, 1) != 0x10000000)
            DismissAlert(60);
    }

private:
    std::uint32_t m_record = 0;
};

// Alert 16: a player amount and its share.
class PlayerValueAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton& button, const PropertyCollection&) override
    {
        m_button = &button;
        if (HasPlayer()) {
            Listen(Source::Notice, 0x1F);
            Listen(Source::Property, 0x100019EE);
        }
        // Heard with or without a player, unlike the two above; Refresh itself returns early while
        // there is none.
        Listen(Source::Property, 0x100019D0);
        Refresh();
        return true;
    }
    void OnEvent(AlertSource source, std::uint32_t, const AlertEvent&) override
    {
        // After this notice, changes of the amount no longer touch the label. Changes of
        // 0x100019D0 still do, and then the current amount is read again.
        if (source == Source::Notice)
            StopListening(Source::Property, 0x100019EE);
        else
            Refresh();
    }

private:
    void Refresh()
    {
        auto& services = GetAlertServices();
        std::int32_t value = 0;
        // Without a player or an amount the label is left as it is rather than showing a made-up
        // zero.
        if (!HasPlayer() || !services.PlayerInt(0x100019EE, value))
            return;
        StringInfo amount;
        services.ScriptText(0x01940005, {static_cast<std::uint64_t>(value)}, amount);
        double share = 0.0;
        services.ScriptFloat(0x01940011, {}, share);
        StringInfo label = Label(0x04CE2B94);
        label.SetVariableStringInfo(0x4624A34, amount);
        // The share is a fraction and the label takes whole percent. The cast cuts off the rest:
        // 0.257 becomes 25.7 and shows as 25.
        label.SetIntVariable(0x4A67A64, static_cast<std::int64_t>(share * 100.0));
        m_button->SetText(label);
    }

    AlertButton* m_button = nullptr;
};

// Alert 55: a count the scripts keep.
class ScriptCountAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton& button, const PropertyCollection&) override
    {
        m_button = &button;
        Refresh();
        Listen(Source::Property, 0x10003B36);
        return true;
    }
    // The event's content is not used; the scripts are asked for the count again on each change.
    void OnEvent(AlertSource, std::uint32_t, const AlertEvent&) override { Refresh(); }
    void Activate() override { GetAlertServices().FireNotice(0x100003CC, {}); }

private:
    void Refresh()
    {
        std::int32_t count = 0;
        GetAlertServices().ScriptInt(0x0C2D0023, {Player()}, count);
        StringInfo label = Label(0x03EE8675);
        label.SetIntVariable(0x539D, count);
        m_button->SetText(label);
    }

    AlertButton* m_button = nullptr;
};

// Alert 58: a text for each value of a player state; withdrawn when the state returns to 0.
class StateTextAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton& button, const PropertyCollection&) override
    {
        m_button = &button;
        std::vector<std::pair<std::uint32_t, StringInfo>> texts;
        // The texts come from the button element's layout, not the parameters. Without such a map
        // there is nothing to show for a state, so the alert is refused.
        if (!GetAlertServices().StateTexts(button, texts))
            return false;
        m_texts.clear();
        m_texts.reserve(texts.size());
        // If the layout lists a state twice, the later text wins. The texts are moved, since the
        // local list is dropped right after.
        for (auto& [key, text] : texts) m_texts.insert_or_assign(key, std::move(text));
        Listen(Source::Property, 0x10003DCA);
        return true;
    }
    void OnEvent(AlertSource, std::uint32_t, const AlertEvent&) override
    {
        std::uint32_t state = 0;
        GetAlertServices().PlayerEnum(0x10003DCA, state);
        // State 0 is the idle value: it withdraws the alert and is never looked up, so a text the
        // layout gives for 0 is not shown.
        if (state == 0) {
            DismissAlert(m_button->AlertId());
            return;
        }
        const auto found = m_texts.find(state);
        // A state without a text of its own clears the label, so the text of an earlier state does
        // not linger.
        m_button->SetText(found != m_texts.end() ? found->second : StringInfo());
    }
    void Activate() override { GetAlertServices().FireNotice(kUIRequestNotice, {0x10002AE1, 0x10002AEB}); }

private:
    AlertButton* m_button = nullptr;
    std::unordered_map<std::uint32_t, StringInfo> m_texts;
};

// Alert 61: a list's length; the click runs the input action the button names.
class ListCountAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton& button, const PropertyCollection&) override
    {
        m_button = &button;
        if (HasPlayer())
            Listen(Source::Notice, 0x1000045B);
        return true;
    }
    void OnEvent(AlertSource, std::uint32_t, const AlertEvent& event) override
    {
        std::int32_t limit = 0;
        GetAlertServices().ScriptInt(0x01120017, {}, limit);
        StringInfo label = Label(0x0BF117B4);
        // The length is the number of words in the notice, not a value inside it: a notice with
        // four words shows 4, an empty one shows 0. The limit beside it comes from a script.
        label.SetUIntVariable(0x08A76A74, event.words.size());
        label.SetUIntVariable(0x5168, static_cast<std::uint32_t>(limit));
        m_button->SetText(label);
        m_button->Flash();
    }
    void Activate() override
    {
        auto& services = GetAlertServices();
        // Pointer tracking ends on the click, whether or not an action follows.
        services.SetPointerTracking(*m_button, 0x10003606, false);
        std::uint32_t action = 0;
        // The action's number comes from the layout of an element below the button. An event is
        // posted only if that number is there, is not 0 and has a binding of kind 4; otherwise the
        // click has no further effect.
        if (services.DescendantEnum(*m_button, 0x10003606, 0x10004F73, action) && action != 0 &&
            services.ActionBoundToKind4(action))
            services.PostInputEvent(action, 1.0f);
    }

private:
    AlertButton* m_button = nullptr;
};

// Alert 63: withdrawn when the world property it watches says the event is over.
class WorldPropertyAlertBinding final : public AlertBinding {
public:
    // Listens from construction, since what to watch does not depend on the parameters; the
    // inherited Bind then accepts the alert as it is. A script names the property at run time, and
    // if it names none, no change will withdraw the alert.
    WorldPropertyAlertBinding()
    {
        PropertyID watched = 0;
        if (GetAlertServices().ScriptPropertyID(0x0BD60011, {180}, watched) && watched != 0)
            Listen(Source::Property, watched);
    }
    void OnEvent(AlertSource, std::uint32_t, const AlertEvent&) override
    {
        // The change is only a prompt to ask again; the script's answer decides. Its argument must
        // stay the same as in the constructor, or the alert would watch one thing and ask about
        // another.
        if (!GetAlertServices().Script(0x0BD60006, {180}))
            DismissAlert(63);
    }
    void Activate() override { GetAlertServices().FireNotice(0x100004A7, {}); }
};

// Alert 75: an event the player may join, withdrawn when it closes.
class EventAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton&, const PropertyCollection& parameters) override
    {
        // The label, the event kind and the notice sent on a click are all read from this copy
        // after Bind has returned.
        m_parameters = parameters;
        Listen(Source::Notice, 0x100004E0);
        return true;
    }
    bool GetLabel(StringInfo& out) override { return m_parameters.GetStringInfo(kText, out); }
    void Activate() override
    {
        GetAlertServices().FireNoticeWithCollection(0x100004D4, EventKind(), m_parameters);
    }
    void OnEvent(AlertSource, std::uint32_t, const AlertEvent& event) override
    {
        // Withdraws only for its own kind of event, and only if the second word is not 0. For kind
        // 3, the words 3 and 1 withdraw the alert; 3 and 0, or 4 and 1, leave it.
        if (Word(event, 0) == EventKind() && Word(event, 1) != 0)
            DismissAlert(75);
    }

private:
    std::uint32_t EventKind() const
    {
        std::uint32_t kind = 0;
        m_parameters.GetEnum(0x1000535B, kind);
        return kind;
    }

    PropertyCollection m_parameters;
};

} // namespace stateful_alerts

// The cases must match the rows marked Stateful in the button table. The result is unbound; the
// caller owns it and binds it once.
std::unique_ptr<AlertBinding> MakeStatefulAlertBinding(std::int32_t alertId, AlertTray* tray)
{
    using namespace stateful_alerts;
    switch (alertId) {
    case 16: return std::make_unique<PlayerValueAlertBinding>();
    case 26:
    // The class serves two ids that behave differently, so it has to be told which one it is.
    case 27: return std::make_unique<TargetedAlertBinding>(alertId);
    case 30: return std::make_unique<EntityAlertBinding>();
    case 34:
    case 35: return std::make_unique<CountdownAlertBinding>();
    case 45:
    case 46:
    case 47:
    case 49:
    case 50:
    case 51:
    case 54:
    case 56:
    // These nine ids share one behaviour, but the run has gaps: 48, 52, 53, 55, 57 and 58 are not
    // offers, so a plain range from 45 to 59 would be wrong.
    case 59: return std::make_unique<OfferAlertBinding>();
    case 53: return std::make_unique<ConfirmAlertBinding>(tray);
    case 55: return std::make_unique<ScriptCountAlertBinding>();
    case 58: return std::make_unique<StateTextAlertBinding>();
    case 60: return std::make_unique<RecordAlertBinding>();
    case 61: return std::make_unique<ListCountAlertBinding>();
    case 63: return std::make_unique<WorldPropertyAlertBinding>();
    case 64: return std::make_unique<TrayCountAlertBinding>();
    case 75: return std::make_unique<EventAlertBinding>();
    default: return nullptr;
    }
}
