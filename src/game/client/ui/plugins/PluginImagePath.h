// The picture a plug-in's description names (third-party content): only a relative name inside
// the plug-in's folder is opened. Absolute names, drive names, "..", empty components and
// anything that does not end at a regular file below the folder (a link out of it, a device, a
// folder) give no picture, and the window shows its placeholder.
#pragma once

#include <string>
#include <string_view>

// The name's own form: relative, no drive, no "..", no empty component, no NUL; "\" counts as "/".
bool IsAcceptablePluginImageName(std::string_view name);
// The file to open for `name` below `folder`, or false.
bool ResolvePluginImagePath(std::string_view folder, std::string_view name, std::string& out);
