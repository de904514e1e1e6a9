/*
 * Adapts the input manager's key map to the record types the options rows use, behind a port that
 * can be swapped. Queries and assignments convert a record to a KeyBindingInfo, call the manager
 * and convert the results back. Capture goes through a small bridge object for each listening row,
 * held in a static map from StartCapture to StopCapture. The default bindings live in a separate
 * KeyMap, which LoadDefaults builds, GetDefaultActionInputs reads and ReleaseDefaults drops. That
 * order matters, because without a loaded copy the default query returns false.
 */
#include "game/client/ui/options/widgets/OptionKeyMapPort.h"

#include <map>
#include <memory>

#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

OptionKeyMapPort g_defaultKeyMapPort;
OptionKeyMapPort* g_keyMapPort = &g_defaultKeyMapPort;

// Only the four fields that identify an input are carried over; the action and the user flag keep
// the defaults of KeyBindingInfo, so AssignInput passes those separately.
KeyBindingInfo ToBinding(const OptionInputRecord& input)
{
    KeyBindingInfo binding;
    binding.controlKey = input.code;
    binding.extra = input.modifier;
    binding.metaMask = input.device;
    binding.activation = input.kind;
    return binding;
}

OptionBinding FromBinding(const KeyBindingInfo& binding)
{
    OptionBinding out;
    out.record = {binding.controlKey, binding.extra, binding.metaMask, binding.activation};
    out.flag = binding.user ? 1 : 0;
    return out;
}

// Hands the input manager's captured control events to the row that asked.
class CaptureBridge final : public InputListener {
public:
    explicit CaptureBridge(OptionInputCapture& row) : m_row(row) {}
    bool OnCapture(const ActionEvent& probe, ActionEvent&) override
    {
        // The event's flags take the place of the kind word, so a captured record is not built
        // quite like one that FromBinding makes from a stored binding.
        m_row.OnCapturedInput({probe.sourceKey, probe.sourceExtra, probe.metaState, probe.flags});
        return true;
    }

private:
    OptionInputCapture& m_row;
};

// The map owns the bridges, while the input manager is given only a raw pointer to them. An entry
// must therefore stay until its listener has been removed from the manager.
std::map<OptionInputCapture*, std::unique_ptr<CaptureBridge>>& Bridges()
{
    static std::map<OptionInputCapture*, std::unique_ptr<CaptureBridge>> bridges;
    return bridges;
}

// Returns a reference to the pointer itself, so that LoadDefaults can store a new map in it and
// ReleaseDefaults can reset it.
KeyMap*& DefaultMap()
{
    static KeyMap* defaults = nullptr;
    return defaults;
}

} // namespace

OptionKeyMapPort& OptionKeyMapPort::Get()
{
    return *g_keyMapPort;
}

void OptionKeyMapPort::Set(OptionKeyMapPort* port)
{
    g_keyMapPort = port != nullptr ? port : &g_defaultKeyMapPort;
}

bool OptionKeyMapPort::IsAvailable()
{
    return CInputManager::Get().IsInitialized();
}

std::vector<OptionBinding> OptionKeyMapPort::GetActionInputs(std::uint32_t action, std::uint32_t set)
{
    std::vector<KeyBindingInfo> found;
    CInputManager::Get().GetBindingsForAction(action, found, set);
    std::vector<OptionBinding> out;
    for (const KeyBindingInfo& binding : found)
        out.push_back(FromBinding(binding));
    return out;
}

RefWString OptionKeyMapPort::GetInputText(const OptionInputRecord& input)
{
    return CInputManager::Get().GetBindingText(ToBinding(input), 4);
}

bool OptionKeyMapPort::StartCapture(OptionInputCapture* listener, std::uint32_t flags)
{
    if (listener == nullptr) return false;
    // Indexing creates an empty slot for a new row; a row that starts again gets its existing
    // bridge, so one row never has two bridges at once.
    auto& bridge = Bridges()[listener];
    if (bridge == nullptr) bridge = std::make_unique<CaptureBridge>(*listener);
    return CInputManager::Get().AddListener(bridge.get(), flags);
}

void OptionKeyMapPort::StopCapture(OptionInputCapture* listener, std::uint32_t flags)
{
    const auto it = Bridges().find(listener);
    // Stopping a capture that was never started, or was already stopped, does nothing.
    if (it == Bridges().end()) return;
    // The listener leaves the manager before the erase destroys the bridge; the other order would
    // leave the manager with a dangling pointer. The row itself must also outlive this call, since
    // the bridge holds a reference to it.
    CInputManager::Get().RemoveListener(it->second.get(), flags);
    Bridges().erase(it);
}

std::uint32_t OptionKeyMapPort::ClassifyInput(std::uint32_t code, std::uint8_t)
{
    return CInputManager::Get().GetDeviceKind(code);
}

std::vector<OptionAssignment> OptionKeyMapPort::FindInputAssignments(const OptionInputRecord& input, std::uint32_t set)
{
    std::vector<KeyBindingInfo> found;
    CInputManager::Get().GetBindingsForControl(ToBinding(input), found, set);
    std::vector<OptionAssignment> out;
    // Only the action and the record are kept; the user flag that FromBinding works out is dropped
    // here.
    for (const KeyBindingInfo& binding : found)
        out.push_back({binding.action, FromBinding(binding).record});
    return out;
}

void OptionKeyMapPort::UnassignInput(const OptionInputRecord& input, std::uint32_t set)
{
    CInputManager::Get().RemoveBinding(ToBinding(input), set);
}

void OptionKeyMapPort::AssignInput(const OptionInputRecord& input, std::uint32_t action, std::uint32_t set,
                                   std::uint8_t flag)
{
    // The key map keeps an equal binding as it is: the input leaves its old action first.
    CInputManager::Get().RemoveBinding(ToBinding(input), set);
    CInputManager::Get().AddBinding(input.code, input.modifier, input.device, input.kind, action, set, flag);
}

// The answer is the same for every action and set: it depends only on the input manager being
// initialised.
bool OptionKeyMapPort::CanClearActionInputs(std::uint32_t, std::uint32_t)
{
    return IsAvailable();
}

bool OptionKeyMapPort::IsUIActionOfType2(std::uint32_t action)
{
    // The UI's own actions are the ones its element manager routes to the pointer.
    const UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || !manager->IsPointerAction(action)) return false;
    const InputCommandTable* table = CInputManager::Get().GetActionTable();
    if (table == nullptr) return false;
    const auto* node = table->toggleTypes.FindNode(action);
    return node != nullptr && node->value == 2;
}

bool OptionKeyMapPort::ResetToTables(const std::vector<std::uint32_t>& tables)
{
    CInputManager& input = CInputManager::Get();
    // Cleared first, so that bindings absent from the tables do not survive the reset.
    input.ClearKeymap();
    for (std::uint32_t table : tables)
        input.LoadKeymapData(table);
    return true;
}

bool OptionKeyMapPort::LoadDefaults(const std::vector<std::uint32_t>& tables)
{
    // The earlier copy goes first, so a failure below leaves no defaults at all instead of
    // outdated ones.
    ReleaseDefaults();
    KeyMap* copy = nullptr;
    if (!CInputManager::Get().CloneKeymap(copy) || copy == nullptr) return false;
    // The clone serves only as a fresh KeyMap object; its current bindings are emptied so that the
    // tables alone fill it.
    copy->Clear();
    for (std::uint32_t table : tables) {
        DBObject* object = GetMappedDBObject(table, KeyMap::kMapSelector, KeyMap::kDataType);
        // A table that cannot be found is passed over, and the remaining ones are still merged.
        if (object == nullptr) continue;
        if (object->GetDataType() == KeyMap::kDataType) copy->Merge(static_cast<const KeyMap&>(*object), true);
        // Gives back the reference from the lookup, whether or not the object had the right type,
        // and only after the merge has read from it.
        object->Release();
    }
    // The static pointer takes over the clone's reference, which ReleaseDefaults later gives up.
    DefaultMap() = copy;
    return true;
}

bool OptionKeyMapPort::GetDefaultActionInputs(std::uint32_t action, std::uint32_t set, std::vector<OptionBinding>& out)
{
    out.clear();
    KeyMap* defaults = DefaultMap();
    // This separates a missing set, which returns false, from a set where the action has no
    // binding, which returns true with an empty list.
    if (defaults == nullptr || defaults->FindInputMap(set) == nullptr) return false;
    std::vector<KeyBindingInfo> found;
    defaults->GetBindingsForAction(set, action, found);
    for (const KeyBindingInfo& binding : found)
        out.push_back(FromBinding(binding));
    return true;
}

void OptionKeyMapPort::ReleaseDefaults()
{
    if (DefaultMap() != nullptr) DefaultMap()->Release();
    // Reset so that a second release does nothing and later default queries see that no copy is
    // loaded.
    DefaultMap() = nullptr;
}

bool OptionKeyMapPort::GetDescription(std::vector<OptionKeyMapEntry>& out)
{
    constexpr std::uint32_t kKey = 0x10000003;
    constexpr PropertyID kList = 0x10000A76, kEntry = 0x10000A77, kAction = 0x100005F5, kSet = 0x1000006F,
                         kLabel = 0x10000F19, kMarker = 0x10000F18, kCategoryText = 0x1000041B;
    out.clear();
    const bool found = ForEachGameDataListElement(kKey, kList, [&](const PropertyValue& element) {
        OptionKeyMapEntry entry;
        // An element of another kind still yields an entry, with isCollection false and the other
        // fields at their defaults, so the entries keep the positions of the list.
        const PropertyCollection* fields = element.GetPropertyID() == kEntry && element.GetType() == PropertyType::Struct
                                               ? element.GetSubCollection()
                                               : nullptr;
        entry.isCollection = fields != nullptr;
        if (fields != nullptr) {
            fields->GetEnum(kAction, entry.action);
            fields->GetEnum(kSet, entry.set);
            entry.hasLabel = fields->GetStringInfo(kLabel, entry.label);
            entry.categoryMarker = fields->Find(kMarker) != nullptr;
            entry.hasCategoryText = fields->GetStringInfo(kCategoryText, entry.categoryText);
        }
        out.push_back(entry);
    });
    // A list that is found but has no elements counts as a failure too.
    return found && !out.empty();
}

bool OptionKeyMapPort::IsActionAllowed(std::uint32_t action)
{
    return IsFeatureIdAllowed(action);
}
