// LuaDragDropInfo: the native of the script class DragDropInfo, the object a control's drop
// handler gets in args.DragDropInfo. The handler reads and sets through it whether the drop
// succeeded; after the handler has run the control copies that flag into the drop's record.
// Scripts do not make these objects (the class has no constructor of its own).
//
// The drop's record is the UI input router's (UIDropRecord): its accepted flag is the success.
// Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

class ScriptState;
struct UIDropRecord;

class LuaDragDropInfo : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kUIDragDropInfo;

    LuaDragDropInfo() = default;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    // Stores the record and, for a record, takes its success flag.
    virtual void SetDragDropRecord(UIDropRecord* record);
    UIDropRecord* GetDragDropRecord() const { return m_record; }

    bool IsSuccessful() const { return m_successful; }
    void SetSuccessful(bool successful) { m_successful = successful; }

private:
    UIDropRecord* m_record = nullptr;
    bool m_successful = false;
};

// The traits the method table binds DragDropInfo's members through.
struct DragDropInfoClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kUIDragDropInfo;
    using Native = LuaDragDropInfo;
};

// The hooks a control's drag events make their information objects with (LuaControl.h): a new
// DragDropInfo with its script object in the state (null without one; no reference for the
// caller), and the copy of its flag into the drop's record.
LuaObject* MakeDragDropInfo(ScriptState* state, void* record);
void FinishDragDrop(LuaObject* info, void* record);
