/*
 * Holds a shader's code and its name-matched sampler maps, and frees the shader with its last
 * share. Init clears both maps, so MapSamplers must come after it.
 */
#include "engine/client/render/core/shader/Shader.h"

#include <strings.h>

void Shader::Describe(RefString& text) const
{
    const char* name = m_type == 1 ? "Vtx" : m_type == 2 ? "Pxl" : m_type == 3 ? "Geo" : "???";
    text = RefString::FromFormat("%s ver: %d, %d bytes [refs: %d]", name, static_cast<int>(m_version),
                                 static_cast<int>(m_code.GetLength()), static_cast<int>(m_code.GetShareCount()));
}

bool Shader::Init(std::uint32_t type, std::uint32_t version, const BufferSlice& code)
{
    m_version = version;
    m_type = type;
    m_code = code;
    m_materialSamplers.clear();
    m_shaderSlots.clear();
    placement = false;
    return true;
}

// Shader samplers {Sampler_Diffuse, Glow} with material samplers {Glow, Diffuse} make both maps
// {1, 0}. If two material samplers match one register, both record it but the first feeds it. A
// register with an empty name stays at -1 and makes the result false, with both maps still filled.
bool Shader::MapSamplers(const std::vector<std::string>& shaderSamplers,
                         const std::vector<std::string>& materialSamplers)
{
    m_shaderSlots.assign(shaderSamplers.size(), -1);
    m_materialSamplers.clear();
    for (std::size_t m = 0; m < materialSamplers.size(); ++m) {
        const std::string& name = materialSamplers[m];
        const std::string prefixed = "Sampler_" + name;
        std::int32_t slot = -1;
        for (std::size_t j = 0; j < shaderSamplers.size(); ++j) {
            const std::string& s = shaderSamplers[j];
            if (!s.empty() &&
                (strcasecmp(s.c_str(), name.c_str()) == 0 || strcasecmp(s.c_str(), prefixed.c_str()) == 0)) {
                slot = static_cast<std::int32_t>(j);
                break;
            }
        }
        m_materialSamplers.push_back(slot);
        if (slot >= 0 && m_shaderSlots[static_cast<std::size_t>(slot)] == -1)
            m_shaderSlots[static_cast<std::size_t>(slot)] = static_cast<std::int32_t>(m);
    }
    for (std::int32_t slot : m_shaderSlots)
        if (slot == -1) return false;
    return true;
}

// The count starts at 1 and the last release deletes the object, so it must come from new and not
// be touched after a 0.
std::uint32_t Shader::ReleaseShare()
{
    const std::uint32_t left = --m_shares;
    if (left == 0) delete this;
    return left;
}
