// The graphics-core loader: a graphics-core library is found by name in the module registry,
// and its one export, "GraphicsCoreDLLInterface_ExchangeData", hands out the library's
// factory in exchange for version 12 and the program's exchange word. No library registers
// on Linux, so every library core fails to load as a missing library does; tests register
// fakes.
#pragma once

#include <cstdint>

class CoreDeviceInterface;

// What the device interface is made for.
struct CoreDeviceParameters {
    std::uint32_t deviceType = 1;
    std::uint8_t forceD3D11 = 0;
    std::uint8_t type7 = 0;
    std::int32_t adapter = -1; // -1 automatic
    std::uint32_t window = 0;
    std::uint8_t third = 0;
};

// The library's factory interface.
class GraphicsCoreFactory {
public:
    // A device interface for the parameters (one reference for the caller, given back with
    // its Release); negative on failure. flag goes in false and the library may set it.
    virtual std::int32_t CreateDeviceInterface(const CoreDeviceParameters& parameters, bool& flag,
                                               CoreDeviceInterface*& library) = 0;

protected:
    ~GraphicsCoreFactory() = default;
};

// The export: (12, the program's exchange word, out factory) -> non-zero on success.
using GraphicsCoreExchange = std::uint8_t (*)(std::uint32_t version, std::uint32_t* word,
                                              GraphicsCoreFactory** factory);

// The factory of the named library, or null when the library or its export is missing or the
// export refuses. Any library loaded before is unloaded first; one that loads but refuses stays
// loaded until the next load or unload.
GraphicsCoreFactory* LoadGraphicsCore(const char* libraryName);
// The factory of the library loaded last, null when none answered or after an unload.
GraphicsCoreFactory* GetLoadedGraphicsCore();
void UnloadGraphicsCore();
// Format and enumeration conversions between the program's numbers and a library's. A
// format that does not convert gives false.
bool RenderFormatToCoreFormat(std::uint32_t renderFormat, std::uint32_t& coreFormat);
bool CoreFormatToRenderFormat(std::uint32_t coreFormat, std::uint32_t& renderFormat);
// 1 to 5 stay, 0x7FFFFFFF becomes 0; anything else gives false and leaves `converted` alone.
bool ConvertCoreEnum(std::uint32_t value, std::uint32_t& converted);
std::uint32_t CoreBlendOp(std::uint32_t op);
std::uint32_t CoreBlendFactor(std::uint32_t factor);
