// A server restriction mask for plug-in tests: while an instance lives, the plug-in feature
// switch reads its mask (every feature allowed at first) instead of the world's. Disallow and
// Allow change single features; Remove makes the mask missing, as before the server sent one.
// Instances nest; the reader installed before comes back when the instance goes.
#pragma once

#include <cstdint>

#include "core/container/BitSet.h"
#include "plugin/runtime/PluginClasses.h"

namespace plugintest {

class ScopedPluginFeatureMask {
public:
    ScopedPluginFeatureMask() : m_previous(SetPluginRestrictionMaskReader(&Read)), m_outer(Current())
    {
        Current() = this;
    }
    ~ScopedPluginFeatureMask()
    {
        Current() = m_outer;
        SetPluginRestrictionMaskReader(m_previous);
    }
    ScopedPluginFeatureMask(const ScopedPluginFeatureMask&) = delete;
    ScopedPluginFeatureMask& operator=(const ScopedPluginFeatureMask&) = delete;

    void Disallow(std::uint32_t feature)
    {
        if (feature != 0) m_mask.SetBit(feature - 1, true);
        m_present = true;
    }
    void Allow(std::uint32_t feature)
    {
        if (feature != 0 && feature - 1 < m_mask.BitCount()) m_mask.SetBit(feature - 1, false);
        m_present = true;
    }
    void Set(const BitSet& mask)
    {
        m_mask = mask;
        m_present = true;
    }
    void Remove() { m_present = false; }
    void AllowAll()
    {
        m_mask = BitSet();
        m_present = true;
    }

private:
    static ScopedPluginFeatureMask*& Current()
    {
        static ScopedPluginFeatureMask* current = nullptr;
        return current;
    }
    static bool Read(BitSet& mask)
    {
        const ScopedPluginFeatureMask* self = Current();
        if (self == nullptr || !self->m_present) return false;
        mask = self->m_mask;
        return true;
    }

    PluginRestrictionMaskReader m_previous;
    ScopedPluginFeatureMask* m_outer;
    BitSet m_mask;
    bool m_present = true;
};

} // namespace plugintest
