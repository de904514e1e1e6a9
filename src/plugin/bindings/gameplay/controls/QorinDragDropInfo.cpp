#include "plugin/bindings/gameplay/controls/QorinDragDropInfo.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/ShortcutNative.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// The record a dragged element shows; false when it names no shortcut or a read fails.
bool ReadElementShortcut(const UIElement& element, Shortcut& out)
{
    std::uint32_t type = 0;
    if (!element.GetEnumProperty(QorinDragDropInfo::kTypeProperty, type)) return false;
    out = Shortcut();
    out.type = type;
    DataID data;
    switch (type) {
    case 2: {
        std::uint64_t id = kInvalidEntityInstanceID;
        if (!element.GetInstanceIDProperty(QorinDragDropInfo::kItemProperty, id)) return false;
        if (!element.GetDataIDProperty(QorinDragDropInfo::kDataIdProperty, data)) return false;
        out.id = id;
        out.dataId = data.did;
        return true;
    }
    case 3: {
        StringInfo text;
        if (!element.GetStringInfoProperty(QorinDragDropInfo::kTextProperty, text)) return false;
        out.text = text.GetText();
        return true;
    }
    case 4: {
        // The alias's text is the game layer's, which names none for an id yet: the record
        // keeps the type alone.
        std::int32_t alias = 0;
        return element.GetIntProperty(QorinDragDropInfo::kAliasProperty, alias);
    }
    case 5: case 6: case 9:
        if (!element.GetDataIDProperty(QorinDragDropInfo::kDataIdProperty, data)) return false;
        out.dataId = data.did;
        return true;
    case 7:
        return element.GetEnumProperty(QorinDragDropInfo::kPetProperty, out.word);
    case 8: case 10:
        return true;
    default:
        return false;
    }
}

} // namespace

QorinDragDropInfo::~QorinDragDropInfo()
{
    ReleaseHeld(m_shortcut);
}

void QorinDragDropInfo::SetDragDropRecord(UIDropRecord* record)
{
    LuaDragDropInfo::SetDragDropRecord(record);
    SetDragSource(record != nullptr ? record->source : nullptr);
}

void QorinDragDropInfo::SetDragSource(UIElement* source)
{
    ReleaseHeld(m_shortcut);
    ScriptState* state = GetScriptState();
    if (state == nullptr || source == nullptr || !IsPluginFeatureEnabled(kShortcutFeature)) return;
    Shortcut record;
    if (!ReadElementShortcut(*source, record)) return;
    auto* shortcut = new ShortcutNative();
    shortcut->SetType(record.type);
    shortcut->SetData(ShortcutNative::DataOfRecord(record));
    shortcut->SetRecord(record);
    // What the drag source carries besides (a decoration's or a bank item's identities).
    PropertyCollection properties;
    if (source->DescribeProperties(properties)) shortcut->SetProperties(properties);
    if (!ScriptObjectOf(state, shortcut).IsNil()) {
        HoldNative(shortcut);
        m_shortcut = shortcut;
    }
    shortcut->Release();
}

LuaObject* MakeQorinDragDropInfo(ScriptState* state, void* record)
{
    // The game's drag information is a feature a server may switch off while the hooks stay.
    if (state == nullptr || !IsPluginFeatureEnabled(kDragDropInfoFeature)) return nullptr;
    auto* info = new QorinDragDropInfo();
    // The info needs its state before it can make its shortcut: its script object first.
    const LuaRef object = PushNativeObject<QorinDragDropInfoClass>(state, info);
    if (object.IsEmpty()) {
        // A state without the game's namespace gets Morvane.UI's information.
        info->Release();
        return MakeDragDropInfo(state, record);
    }
    info->SetDragDropRecord(static_cast<UIDropRecord*>(record));
    info->Release();
    return info;
}

void FinishQorinDragDrop(LuaObject* info, void* record)
{
    if (info == nullptr || record == nullptr) return;
    const std::uint32_t key = info->GetClassKey();
    if (key != QorinDragDropInfo::kScriptClassKey && key != DragDropInfoClass::kKey) return;
    static_cast<UIDropRecord*>(record)->accepted = static_cast<LuaDragDropInfo*>(info)->IsSuccessful();
}

namespace {

bool g_qorinHooksInstalled = false;

} // namespace

bool QorinDropTarget(const void* dragged, const UIElement& candidate)
{
    if (!DefaultControlDropFilter(dragged, candidate)) return false;
    std::uint32_t type = 0;
    return candidate.GetEnumProperty(QorinDragDropInfo::kTypeProperty, type) && type != 0;
}

ControlDropFilter QorinControlDropFilter(ControlDropFilter fallback)
{
    return g_qorinHooksInstalled ? &QorinDropTarget : fallback;
}

void InstallQorinDragDropHooks()
{
    if (g_qorinHooksInstalled) return;
    g_qorinHooksInstalled = true;
    SetDragDropInfoHooks(DragDropInfoHooks{&MakeQorinDragDropInfo, &FinishQorinDragDrop});
}
