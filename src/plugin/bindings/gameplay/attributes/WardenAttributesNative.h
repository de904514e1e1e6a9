// WardenAttributesNative: the native of WardenAttributes, the class attributes of the class that
// builds gambits: its stance (from two watched effects), the maximum gambit count, the gambit
// being built (one 4-bit code per position, position 1 lowest) with its length, and the lists
// of trained and untrained gambits it makes on first use. Events: "StanceChanged",
// "MaxGambitCountChanged", "GambitChanged". While bound it hears the global gambit notices:
// 0x100002B7 carries the gambit being built, 0x100002B6 the new maximum gambit count, stored as
// it comes. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/gameplay/attributes/ClassAttributesNative.h"

class SkillListNative;

class WardenAttributesNative final : public ClassAttributesNative, public ECM_Game47 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kWardenAttributes;
    static constexpr const char* kGambitRangeMessage =
        "The gambit index is out of the range of available gambits. The index should be between 1 and %d.";

    explicit WardenAttributesNative(InstanceID id);

    // Script methods.
    std::uint32_t GetMaxGambitCount() const noexcept { return m_maxGambitCount; }
    std::uint32_t GetGambitCount() const noexcept { return m_gambitLength; }
    // The code at a position from 1 to the gambit count (the length of the gambit being
    // built); any other index raises the range message, which names that count.
    std::uint32_t GetGambit(std::uint32_t index);
    SkillListNative* GetTrainedGambits();
    SkillListNative* GetUntrainedGambits();

    // A new gambit: its length is its number of hexadecimal digits; fires every time.
    void UpdateGambit(std::uint32_t gambit);
    void UpdateMaxGambitCount(std::uint32_t count);
    std::uint32_t GetGambitWord() const noexcept { return m_gambit; }
    void SetInstanceID(InstanceID id) override;
    // Reads the maximum gambit count of the bound entity (0 without one).
    void RefreshMaxGambitCount();

    // ECM_Game47, global.
    void RecvNotice_100002B7(std::int32_t gambit) override { UpdateGambit(static_cast<std::uint32_t>(gambit)); }
    void RecvNotice_100002B6(std::int32_t count) override { UpdateMaxGambitCount(static_cast<std::uint32_t>(count)); }

private:
    void SubscribeExtra() override;
    void UnsubscribeExtra() override;
    ~WardenAttributesNative() override;
    SkillListNative* LazyGambits(SkillListNative*& slot, bool untrained);

    std::uint32_t m_maxGambitCount = 0;
    std::uint32_t m_gambit = 0;
    std::uint32_t m_gambitLength = 0;
    SkillListNative* m_trained = nullptr;
    SkillListNative* m_untrained = nullptr;
    bool m_gambitSubscribed = false;
};

// The number of hexadecimal digits up to the highest non-zero one (0 for 0).
std::uint32_t GambitLength(std::uint32_t gambit);
