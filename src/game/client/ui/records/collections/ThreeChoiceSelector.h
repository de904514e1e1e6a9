// ThreeChoiceSelector (0x10000206): three options side by side, each with a button, a caption, an
// icon and a ThresholdRewardList of what it leads to. Its layout lists the four kinds of element
// by id (0x1000590C lists, 0x10005B3E captions, 0x1000590A buttons, 0x10005911 icons); ids whose
// element is missing or of another class are skipped. Only exactly three option values are shown;
// any other count hides the selector and clears every button's value. Choosing an option the
// script accepts disables every button. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/state/entities/EntityWatcher.h"

class UIElement_Text;

namespace collections {

class ThresholdRewardList;

class ThreeChoiceSelector : public UIElement_Type14, public EntityWatcher, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000206, kIconClass = 0x1000008A, kOptionNames = 0x10000138;
    static constexpr PropertyID kLists = 0x1000590C, kCaptions = 0x10005B3E, kButtons = 0x1000590A, kIcons = 0x10005911,
                                kIconRecord = 0x10000421, kCaptionA = 0x100054BD, kCaptionB = 0x10000B18,
                                kCaptionC = 0x100005D6, kIconsBusy = 0x10000C6E;
    static constexpr std::uint32_t kPressed = 53;

    ThreeChoiceSelector(LayoutDesc* layout, const ElementDesc& desc);
    ~ThreeChoiceSelector() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void SetVisible(bool visible) override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void CollectElements();
    void ApplyOptions(const std::vector<std::uint32_t>& values);
    void SetSelectionSource(std::uint32_t source) { m_source = source; }

    const std::vector<ThresholdRewardList*>& GetRewardLists() const { return m_rewardLists; }
    const std::vector<UIElement*>& GetButtons() const { return m_buttons; }
    // The elements named by the id list in the owner's property, each of the class; ids whose
    // element is missing or of another class are skipped.
    static std::vector<UIElement*> CollectElementIds(UIElement& owner, PropertyID id, std::uint32_t classNumber);
    // The value of a button; 0 for one without.
    std::uint32_t GetButtonValue(const UIElement* button) const;

private:
    void RefreshCaptions();
    void ApplyIcons();

    HashTable<HashMapNode<const UIElement*, std::uint32_t>> m_buttonValues{23};
    std::vector<ThresholdRewardList*> m_rewardLists;
    std::vector<UIElement_Text*> m_captions;
    std::vector<UIElement*> m_buttons;
    std::vector<UIElement*> m_icons;
    std::array<std::uint32_t, 3> m_optionValues{};
    bool m_hasOptions = false;
    std::uint32_t m_source = 0;
};

} // namespace collections
