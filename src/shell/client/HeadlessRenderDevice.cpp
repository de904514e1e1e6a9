/*
 * Keeps the last settings handed to Start or Apply and answers size queries from them, with no
 * graphics call behind it.
 */
#include "shell/client/HeadlessRenderDevice.h"

std::vector<RenderDisplayMode> HeadlessRenderDevice::GetDisplayModes()
{
    RenderDisplayMode mode;
    mode.width = 1024;
    mode.height = 768;
    mode.refreshRate = 60;
    return {mode};
}

bool HeadlessRenderDevice::Start(const DisplaySettings& settings, const RenderWindowRecord&, bool)
{
    m_settings = settings;
    m_started = true;
    return true;
}

bool HeadlessRenderDevice::Apply(const DisplaySettings& settings)
{
    m_settings = settings;
    return true;
}

void HeadlessRenderDevice::GetBackBufferSize(std::uint32_t& width, std::uint32_t& height)
{
    // The size is not limited to the offered mode: settings of 800 x 600 are reported as 800 x
    // 600.
    width = m_settings.width;
    height = m_settings.height;
}

std::unique_ptr<RenderDevicePort> HeadlessRenderDevice::Create(bool, bool)
{
    return std::make_unique<HeadlessRenderDevice>();
}
