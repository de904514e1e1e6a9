/*
 * Swaps the counted description, taking the new reference first so that setting the same one again
 * cannot free it.
 */
#include "plugin/bindings/host/LuaPlugin.h"

void LuaPlugin::SetInfo(PluginInfo* info)
{
    if (info != nullptr) info->AddRef();
    if (m_info != nullptr) m_info->Release();
    m_info = info;
}

LuaPlugin::~LuaPlugin()
{
    if (m_info != nullptr) m_info->Release();
}
