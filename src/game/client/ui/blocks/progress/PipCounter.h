// PipCounter (0x100001F0): a row of pips in the list 0x100032F4 showing how many points of one
// pool the local player holds. When it attaches to the player (at once, or when the player is
// created) the scripts name the pool, the pip count and how many are filled; afterwards the pool's
// notices fill or empty pips one change at a time (a drop of more than one point is not shown).
// Without the list it never attaches. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_ListBox;
class WorldEntity;

class PipCounter : public UIElement_Type14, public ECM_Game04, public ECM_Physics, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x100001F0;
    static constexpr UIElementID kPipList = 0x100032F4;
    static constexpr StateID kEmpty = 0x10000319, kFilledFirst = 0x1000031A, kFilledSecond = 0x1000031B;

    PipCounter(LayoutDesc* layout, const ElementDesc& desc);
    ~PipCounter() override;

    void UpdateChildren() override;
    void Attach(WorldEntity* player);
    // Fills up to n empty pips from the lowest index; empties the lowest-index filled pip.
    void FillPips(std::int32_t n);
    void EmptyPip();

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The item notices as the tree sends them: the pool is the kind word the object names.
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t pool, std::uint32_t n,
                             std::uint32_t) override;
    void RecvNotice_10000184(std::uint64_t, NoticeObject* pool, std::int32_t, NoticeObject*) override;
    void RecvNotice_100000AF(std::uint64_t, NoticeObject* pool, std::int32_t oldValue, std::int32_t newValue,
                             NoticeObject*) override;

    UIElement_ListBox* GetPipList() const { return m_pipList; }
    std::uint32_t GetPool() const { return m_pool; }
    std::int32_t GetPipCount() const { return m_pipCount; }
    bool IsAttached() const { return m_attached; }
    // Filled pips now.
    std::int32_t CountFilled() const;

private:
    StateID FilledState(std::int32_t index) const;

    UIElement_ListBox* m_pipList = nullptr;
    std::uint32_t m_pool = 0;
    std::int32_t m_firstKind = 0;
    std::int32_t m_pipCount = 0;
    bool m_attached = false;
    bool m_waiting = false;
};
