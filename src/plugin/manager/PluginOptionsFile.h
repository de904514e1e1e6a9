// "PluginOptions.xml": the load options of the plug-ins, root "PluginOptions" >
// "AutoloadOptions" > "Plugin" (attributes "Name", "AllCharacters") > "Character" (attribute
// "Name"). Only plug-ins that load for some character are written; the XML writer escapes the
// names. The reader takes "Plugin" elements right inside any "AutoloadOptions" (the first of a
// name wins, one without a name is skipped) and their "Character" elements at any depth (each
// name once); it ignores a malformed file (the options stay as they were) and elements it does
// not know; the parser loads no external DTD or entity.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "core/string/RefString.h"
#include "plugin/manager/PluginManager.h"

using PluginOptionsMap = std::map<std::u16string, PluginOptionsEntry>;

// Creates the file's missing folders; false when nothing could be written (an empty path too).
bool WritePluginOptionsFile(const RefString& path, const PluginOptionsMap& options);
// Replaces options with the file's on success.
bool ReadPluginOptionsFile(const RefString& path, PluginOptionsMap& options);
bool ReadPluginOptionsBytes(const void* data, std::size_t size, PluginOptionsMap& options);
