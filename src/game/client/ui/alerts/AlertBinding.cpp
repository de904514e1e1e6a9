/*
 * Turns an alert id into the object behind its button: MakeAlertBinding looks up the id's row,
 * builds the binding and hands its ownership to the caller. Bind takes in the parameters and may
 * refuse, GetLabel answers from what Bind kept, and Activate runs the click through
 * GetAlertServices, so Bind has to come before the other two. Separately, bindings enter
 * themselves by source and id in one shared list, which DeliverAlertEvent reads to call OnEvent
 * and which a binding leaves when it is destroyed.
 */
#include "game/client/ui/alerts/AlertBinding.h"

#include <algorithm>
#include <vector>

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/alerts/AlertButton.h"
#include "game/client/ui/alerts/AlertButtonTable.h"
#include "game/client/ui/alerts/AlertServices.h"

namespace {

constexpr std::uint64_t kNoInstance = 0; // the invalid InstanceID the notices carry
constexpr PropertyID kRecordParameter = 0x100007CF;
constexpr std::uint32_t kUIRequestNotice = 0x10000065;

// The word of a property whatever its integral type (DataIDs, enumerations, unsigned values).
bool Word(const PropertyCollection& from, PropertyID id, std::uint32_t& out)
{
    const PropertyValue* value = from.Find(id);
    // A missing property leaves `out` as it was, so a record member that was never filled stays 0.
    if (!value)
        return false;
    out = value->GetWord32();
    return true;
}

StringInfo Label(std::uint32_t token)
{
    // Variables are set on the returned text afterwards; assigning a new Label over a text
    // replaces the variables it had.
    StringInfo text;
    text.SetTokenAndTable(token, kAlertLabelTable);
    return text;
}

std::uint64_t Player()
{
    return static_cast<std::uint64_t>(GetAlertServices().LocalPlayer());
}

// The button's layout names the UI request its click opens.
class GenericAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton& button, const PropertyCollection&) override
    {
        // Only a plain pointer is kept, and the properties are read at click time, so the button
        // must still exist whenever Activate runs.
        m_button = &button;
        return true;
    }
    void Activate() override
    {
        std::uint32_t request = 0;
        std::uint32_t argument = 0;
        // `request` stays 0 when the property is missing, and a stored 0 counts as no request too;
        // neither fires anything.
        if (!m_button || !m_button->Properties().GetEnum(0x10005AFC, request) || request == 0)
            return;
        // The argument is optional: the result is ignored on purpose, and without the property the
        // notice carries {request, 0}.
        m_button->Properties().GetEnum(0x10005AFE, argument);
        GetAlertServices().FireNotice(kUIRequestNotice, {request, argument});
    }

private:
    AlertButton* m_button = nullptr;
};

// Alert 4: refused while the social window is open; its click dismisses alert 57.
class SocialAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton&, const PropertyCollection&) override
    {
        auto& services = GetAlertServices();
        // Runs before the window is checked, so the script is called even when the binding then
        // refuses.
        services.Script(0x01760009, {Player()});
        return !services.SocialWindowActive();
    }
    void Activate() override { DismissAlert(57); }
};

// Alerts 8 and 10: a record named in the label; the click hands the record on.
class RecordNoticeAlertBinding final : public AlertBinding {
public:
    RecordNoticeAlertBinding(std::int32_t alertId, std::uint32_t token) : m_alertId(alertId), m_token(token) {}
    bool Bind(AlertButton&, const PropertyCollection& parameters) override
    {
        // A missing record does not refuse the alert; the click then hands on record 0.
        Word(parameters, kRecordParameter, m_record);
        return true;
    }
    bool GetLabel(StringInfo& out) override
    {
        StringInfo name;
        // The text is looked up on each call rather than kept from Bind. Without one, `out` is
        // left untouched.
        if (!GetAlertServices().RecordText(m_record, 0x10001428, name))
            return false;
        out = Label(m_token);
        out.SetVariableStringInfo(0x09F93964, name);
        return true;
    }
    void Activate() override
    {
        GetAlertServices().FireNotice(0x10000019, {m_record});
        DismissAlert(m_alertId);
    }

private:
    std::int32_t m_alertId;
    std::uint32_t m_token;
    std::uint32_t m_record = 0;
};

// Alert 14.
class TravelAlertBinding final : public AlertBinding {
public:
    void Activate() override
    {
        auto& services = GetAlertServices();
        // The script's answer picks the outcome: non-zero fires the notice, zero shows the player
        // a text instead. The alert is not dismissed here in either case.
        if (services.Script(0x07B90011, {Player()}))
            services.FireNotice(0x100000BA, {kNoInstance});
        else
            services.EntityText(services.LocalPlayer(), 8, 0x1000002E, 0x02DA4865);
    }
};

// Alert 22: a label of the parameters' percentage and text, both required; no action.
class ProgressAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton&, const PropertyCollection& parameters) override
    {
        std::int32_t percent = 0;
        StringInfo what;
        // With either value missing the alert is still bound, but GetLabel answers false. With
        // percent 40 and a text, both become variables of the one label.
        if (parameters.GetInt(0x10000338, percent) && parameters.GetStringInfo(0x100014BF, what)) {
            m_label = Label(0x0EE7654E);
            m_label.SetIntVariable(0x4A67A64, percent);
            m_label.SetVariableStringInfo(0x588685, what);
            m_hasLabel = true;
        }
        return true;
    }
    bool GetLabel(StringInfo& out) override
    {
        if (m_hasLabel)
            out = m_label;
        return m_hasLabel;
    }

private:
    StringInfo m_label;
    bool m_hasLabel = false;
};

// A click that only fires a notice, calls a script or does both, then maybe dismisses.
class ActionAlertBinding final : public AlertBinding {
public:
    enum class Kind : std::uint8_t { Notice33, Script, Notice42, Store48, Notice67 };
    // `script` matters only to Kind::Script; the other kinds carry their ids in the switch below.
    ActionAlertBinding(Kind kind, std::uint32_t script = 0) : m_kind(kind), m_script(script) {}
    void Activate() override
    {
        auto& services = GetAlertServices();
        switch (m_kind) {
        case Kind::Notice33: services.FireNotice(0x100002DE, {kNoInstance, 0}); break;
        case Kind::Script: services.Script(m_script, {}); break;
        // The one kind here that also dismisses its alert.
        case Kind::Notice42:
            services.FireNotice(0x100003B4, {});
            DismissAlert(42);
            break;
        case Kind::Store48:
            // The second script runs only when the first answers non-zero; on 0 the click does
            // nothing more.
            if (services.Script(0x09E7000C, {}))
                services.Script(0x09E80001, {});
            break;
        case Kind::Notice67:
            services.FireNotice(kUIRequestNotice, {0x1000092C, 0});
            services.FireNotice(0x100004D2, {11});
            break;
        }
    }

private:
    Kind m_kind;
    std::uint32_t m_script;
};

// Alert 52: the parameters' own label; the click opens window 0x10001960.
class MessageAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton&, const PropertyCollection& parameters) override
    {
        // The flag takes the result directly, so binding again without the text withdraws an
        // earlier label.
        m_hasLabel = parameters.GetStringInfo(0x100039D4, m_label);
        return true;
    }
    bool GetLabel(StringInfo& out) override
    {
        if (m_hasLabel)
            out = m_label;
        return m_hasLabel;
    }
    void Activate() override
    {
        GetAlertServices().FireNotice(kUIRequestNotice, {0x10001960, 0});
        DismissAlert(52);
    }

private:
    StringInfo m_label;
    bool m_hasLabel = false;
};

// Alert 57: a record named by a script text.
class InviteAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton&, const PropertyCollection& parameters) override
    {
        auto& services = GetAlertServices();
        Word(parameters, kRecordParameter, m_record);
        StringInfo name;
        // Without a text from the script the alert is still bound and its click still works; only
        // the label is missing.
        if (services.ScriptText(0x010F0005, {m_record, 2}, name)) {
            m_label = Label(0x009FD7D9);
            m_label.SetVariableStringInfo(0x08A222F5, name);
            m_hasLabel = true;
        }
        // The same call alert 4 makes when it is bound; here it runs whether or not a name was
        // found.
        services.Script(0x01760009, {Player()});
        return true;
    }
    bool GetLabel(StringInfo& out) override
    {
        if (m_hasLabel)
            out = m_label;
        return m_hasLabel;
    }
    void Activate() override
    {
        GetAlertServices().FireNotice(0x10000411, {m_record});
        DismissAlert(57);
    }

private:
    std::uint32_t m_record = 0;
    StringInfo m_label;
    bool m_hasLabel = false;
};

// Alerts 15 and 18: only while their window exists and is hidden; the click opens it.
class WindowAlertBinding final : public AlertBinding {
public:
    // What differs between the two alerts. `emptyToken` labels an alert without a record; `script`
    // finds the name that goes into variable `nameHash` of label `token`. `alertId` also selects
    // the branches in GetLabel and Activate.
    struct Rule {
        std::int32_t alertId;
        std::uint32_t window;
        std::uint32_t emptyToken;
        std::uint32_t script;
        std::uint32_t nameHash;
        std::uint32_t token;
    };
    explicit WindowAlertBinding(const Rule& rule) : m_rule(rule) {}
    bool Bind(AlertButton&, const PropertyCollection& parameters) override
    {
        Word(parameters, kRecordParameter, m_record);
        return GetAlertServices().WindowHidden(m_rule.window);
    }
    bool GetLabel(StringInfo& out) override
    {
        // Record 0 means none was given, so no script is asked: alert 15 then shows token
        // 0x0807AC34 as it stands.
        if (m_record == 0) {
            out = Label(m_rule.emptyToken);
            return true;
        }
        StringInfo name;
        auto& services = GetAlertServices();
        // The two scripts take different arguments: alert 15's wants the player ahead of the
        // record, the other's the record alone.
        const bool named = m_rule.alertId == 15 ? services.ScriptText(m_rule.script, {Player(), m_record}, name)
                                                : services.ScriptText(m_rule.script, {m_record}, name);
        if (!named)
            return false;
        out = Label(m_rule.token);
        out.SetVariableStringInfo(m_rule.nameHash, name);
        return true;
    }
    void Activate() override
    {
        auto& services = GetAlertServices();
        // Read before any notice or request goes out, since those may change the window's state.
        const bool hidden = services.WindowHidden(m_rule.window);
        if (m_rule.alertId == 15) {
            if (hidden)
                services.RequestAll(0x10000048);
            // Fired for alert 15 even when the window is already showing, so the record reaches
            // its listeners either way; alert 18 fires only to open a hidden window.
            services.FireNotice(0x10000283, {m_record});
        } else if (hidden) {
            services.FireNotice(kUIRequestNotice, {m_rule.window, 0});
        }
        DismissAlert(m_rule.alertId);
    }

private:
    Rule m_rule;
    std::uint32_t m_record = 0;
};

// Alert 31: an amount and what it is of.
class AmountAlertBinding final : public AlertBinding {
public:
    bool Bind(AlertButton&, const PropertyCollection& parameters) override
    {
        auto& services = GetAlertServices();
        StringInfo amount;
        std::uint32_t value = 0;
        // Without a player, an amount or a value the alert stays bound but has no label. The
        // player is checked first, so `value` is not read for nobody.
        if (services.LocalPlayer() == kInvalidEntityInstanceID || !parameters.GetStringInfo(0x100014BF, amount) ||
            !Word(parameters, kRecordParameter, value))
            return true;
        StringInfo what;
        // Starts true, so the label is made unless the script call clears it.
        bool keep = true;
        services.ScriptAmountText(value, what, keep);
        if (keep) {
            m_label = Label(0x0BC570F4);
            m_label.SetVariableStringInfo(0x4624A34, amount);
            m_label.SetVariableStringInfo(0x57FE0C, what);
            m_hasLabel = true;
        }
        return true;
    }
    bool GetLabel(StringInfo& out) override
    {
        if (m_hasLabel)
            out = m_label;
        return m_hasLabel;
    }
    void Activate() override { DismissAlert(31); }

private:
    StringInfo m_label;
    bool m_hasLabel = false;
};

// One subscription. Equality covers all three fields, so a binding may hear several ids, and
// several bindings the same id.
struct Listening {
    AlertSource source;
    std::uint32_t id;
    AlertBinding* binding;
    bool operator==(const Listening&) const = default;
};

// Built on first use and shared by every binding. It has no lock, so all calls must come from one
// thread, and it must outlive the bindings, whose destructor reaches into it.
std::vector<Listening>& Listeners()
{
    static std::vector<Listening> listeners;
    return listeners;
}

} // namespace

AlertBinding::~AlertBinding()
{
    // The list holds plain pointers; leaving it here is what keeps DeliverAlertEvent from calling
    // a destroyed binding.
    StopListeningAll();
}

void AlertBinding::Listen(AlertSource source, std::uint32_t id)
{
    auto& listeners = Listeners();
    const Listening entry{source, id, this};
    // A repeated Listen adds nothing, so an event reaches a binding once. Calls are not counted
    // either: one StopListening undoes any number of them.
    if (std::find(listeners.begin(), listeners.end(), entry) == listeners.end())
        listeners.push_back(entry);
}

void AlertBinding::StopListening(AlertSource source, std::uint32_t id)
{
    std::erase(Listeners(), Listening{source, id, this});
}

void AlertBinding::StopListeningAll()
{
    std::erase_if(Listeners(), [this](const Listening& entry) { return entry.binding == this; });
}

void DeliverAlertEvent(AlertSource source, std::uint32_t id, const AlertEvent& event)
{
    // A copy is walked because OnEvent may add or remove listeners, or destroy bindings, which
    // would invalidate iterators into the live list.
    std::vector<Listening> hearing;
    for (const Listening& entry : Listeners())
        if (entry.source == source && entry.id == id)
            hearing.push_back(entry);
    for (const Listening& entry : hearing) {
        const auto& now = Listeners();
        // Checked against the live list before each call. If A and B both listen and A's handler
        // destroys B, B's entry is gone and B is skipped; only its address is compared. A listener
        // added during delivery waits for the next event.
        if (std::find(now.begin(), now.end(), entry) != now.end())
            entry.binding->OnEvent(source, id, event);
    }
}

bool AlertEventHeard(AlertSource source, std::uint32_t id)
{
    return std::any_of(Listeners().begin(), Listeners().end(),
                       [&](const Listening& entry) { return entry.source == source && entry.id == id; });
}

void DismissAlert(std::int32_t alertId)
{
    auto& services = GetAlertServices();
    const InstanceID player = services.LocalPlayer();
    // Without a local player the dismissal is dropped, not kept for later.
    if (player != kInvalidEntityInstanceID)
        services.ScriptDismiss(player, alertId);
}

bool MakeAlertBinding(std::int32_t alertId, AlertTray* tray, std::unique_ptr<AlertBinding>& out)
{
    // Cleared first, so each failing path leaves `out` null; a binding it held is destroyed here,
    // before the new one is built.
    out.reset();
    // Negative ids are stopped before the cast, which would turn -1 into 4294967295.
    const AlertButtonRow* row = alertId >= 0 ? FindAlertButtonRow(static_cast<std::uint32_t>(alertId)) : nullptr;
    if (!row)
        return false;
    using A = ActionAlertBinding::Kind;
    switch (row->binding) {
    // Succeeds with `out` null: the alert exists but has no behaviour, so callers must test the
    // pointer as well as the result.
    case AlertBindingKind::None: return true;
    case AlertBindingKind::Generic: out = std::make_unique<GenericAlertBinding>(); return true;
    case AlertBindingKind::Stateful:
        // The only use of `tray`; a null answer from the stateful maker is reported as failure.
        out = MakeStatefulAlertBinding(alertId, tray);
        return out != nullptr;
    // Leaves the switch; the id itself, not the row, picks the class below.
    case AlertBindingKind::Simple: break;
    }
    switch (alertId) {
    case 4: out = std::make_unique<SocialAlertBinding>(); break;
    case 8: out = std::make_unique<RecordNoticeAlertBinding>(8, 0x01777634); break;
    case 10: out = std::make_unique<RecordNoticeAlertBinding>(10, 0x0587FD14); break;
    case 14: out = std::make_unique<TravelAlertBinding>(); break;
    case 22: out = std::make_unique<ProgressAlertBinding>(); break;
    case 33: out = std::make_unique<ActionAlertBinding>(A::Notice33); break;
    case 38: out = std::make_unique<ActionAlertBinding>(A::Script, 0x0A2B0008); break;
    case 39: out = std::make_unique<ActionAlertBinding>(A::Script, 0x0A2B0012); break;
    case 41: out = std::make_unique<ActionAlertBinding>(A::Script, 0x0A2B001E); break;
    case 42: out = std::make_unique<ActionAlertBinding>(A::Notice42); break;
    case 48: out = std::make_unique<ActionAlertBinding>(A::Store48); break;
    case 52: out = std::make_unique<MessageAlertBinding>(); break;
    case 57: out = std::make_unique<InviteAlertBinding>(); break;
    case 67: out = std::make_unique<ActionAlertBinding>(A::Notice67); break;
    case 15:
        // The values are positional, in Rule's order: alert id, window, empty token, script, name
        // variable, token.
        out = std::make_unique<WindowAlertBinding>(
            WindowAlertBinding::Rule{15, 0x1000280E, 0x0807AC34, 0x017E0001, 0x58E905, 0x06B9BAE4});
        break;
    case 18:
        out = std::make_unique<WindowAlertBinding>(
            WindowAlertBinding::Rule{18, 0x10002836, 0x0D64685E, 0x07690003, 0x0A588E7E, 0x0EDC849E});
        break;
    case 31: out = std::make_unique<AmountAlertBinding>(); break;
    // A row marked Simple needs a case above; without one the call fails and `out` stays null.
    default: return false;
    }
    return true;
}
