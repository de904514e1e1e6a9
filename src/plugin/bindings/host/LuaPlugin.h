// LuaPlugin: the native of the script class Plugin, the object a loaded plug-in sees as its
// global "plugin" while it loads and under its name in the global "Plugins". It holds one
// reference to the plug-in's description.
#pragma once

#include "core/string/RefString.h"
#include "plugin/bindings/host/PluginInfo.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

class LuaPlugin final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kPlugin;
    LuaPlugin() = default;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }
    void SetInfo(PluginInfo* info);
    PluginInfo* GetInfo() const noexcept { return m_info; }

    RefWString GetName() { return m_info != nullptr ? m_info->name : RefWString(); }
    RefWString GetVersion() { return m_info != nullptr ? m_info->version : RefWString(); }
    RefWString GetAuthor() { return m_info != nullptr ? m_info->author : RefWString(); }

private:
    ~LuaPlugin() override;
    PluginInfo* m_info = nullptr;
};
