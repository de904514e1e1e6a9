// The graphics-core loader's names, declared narrowly: the loader that loads a graphics-core
// library by name and exchanges its factory is built with its own unit. Until then
// LoadGraphicsCore only asks the module registry for the library and its exchange export;
// no library registers here, so every library core fails to load as a missing library does.
#pragma once

#include <cstdint>

// The library's factory interface (opaque here).
class GraphicsCoreFactory;

// The factory of the named library, or null when the library or its export is missing.
GraphicsCoreFactory* LoadGraphicsCore(const char* libraryName);
void UnloadGraphicsCore();
// Format and enumeration conversions between the program's numbers and a library's. A
// format that does not convert gives false.
bool RenderFormatToCoreFormat(std::uint32_t renderFormat, std::uint32_t& coreFormat);
bool CoreFormatToRenderFormat(std::uint32_t coreFormat, std::uint32_t& renderFormat);
std::uint32_t ConvertCoreEnum(std::uint32_t value);
std::uint32_t CoreBlendOp(std::uint32_t op);
std::uint32_t CoreBlendFactor(std::uint32_t factor);
