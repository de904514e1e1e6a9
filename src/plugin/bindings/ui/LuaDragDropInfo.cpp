#include "plugin/bindings/ui/LuaDragDropInfo.h"

#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "plugin/runtime/ScriptState.h"

void LuaDragDropInfo::SetDragDropRecord(UIDropRecord* record)
{
    m_record = record;
    if (record != nullptr) m_successful = record->accepted;
}

LuaObject* MakeDragDropInfo(ScriptState* state, void* record)
{
    // Without the class in the state (its feature disallowed) nothing can be pushed: the
    // object goes again and the events carry no information.
    if (state == nullptr) return nullptr;
    auto* info = new LuaDragDropInfo();
    info->SetDragDropRecord(static_cast<UIDropRecord*>(record));
    const LuaRef object = PushNativeObject<DragDropInfoClass>(state, info);
    info->Release();
    return object.IsEmpty() ? nullptr : info;
}

void FinishDragDrop(LuaObject* info, void* record)
{
    if (info == nullptr || record == nullptr || info->GetClassKey() != DragDropInfoClass::kKey) return;
    static_cast<UIDropRecord*>(record)->accepted = static_cast<LuaDragDropInfo*>(info)->IsSuccessful();
}
