#include "game/client/records/GameplayOptionsProfile.h"

#include <cstdio>

RefWString Shortcut::Describe() const
{
    char text[96];
    std::snprintf(text, sizeof text, "Shortcut type %u data 0x%08X id 0x%016llX word %u text ", type, dataId,
                  static_cast<unsigned long long>(id), word);
    RefWString out = RefWString::FromAnsi(text);
    out.AppendString(this->text);
    return out;
}

bool GameplayOptionsProfile::ResetBars(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < bars.Count(); ++i) bars[i].Resize(0);
    for (std::uint32_t i = 0; i < kBarCount; ++i) {
        if (!bars.Add(Bar())) return false;
    }
    for (std::uint32_t i = 0; i < kBarCount; ++i) {
        for (std::uint32_t s = 0; s < count; ++s) {
            if (!bars[i].Add(Shortcut())) return false;
        }
    }
    return true;
}

bool GameplayOptionsProfile::ResizeBars(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < bars.Count(); ++i) {
        Bar& bar = bars[i];
        const std::uint32_t old = bar.Count();
        if (!bar.Resize(count)) return false;
        for (std::uint32_t s = old; s < count; ++s) bar[s].Clear();
    }
    return true;
}
