// The shortcut views of every type but items (ItemShortcutView is its own pair): each a few
// lines over ShortcutView, so they share one file pair. Main thread only.
#pragma once

#include "game/client/ui/shortcuts/ShortcutView.h"

// Types 0 and 1: a placeholder that is never available.
class EmptyShortcutView final : public ShortcutView {
public:
    static constexpr UIElementID kContentId = 0x100007BD;
    using ShortcutView::ShortcutView;
    bool Build(UIElement* target) override;
    bool Apply(UIElement* target) override;
    bool IsAvailable() override { return false; }
    void GetName(StringInfo& out) override;
    void ApplyTooltip(UIElement* target) override;
};

// Type 6: the skill's action slot.
class SkillShortcutView final : public ShortcutView {
public:
    static constexpr UIElementID kContentId = 0x1000079F, kIconId = 0x100007A0;
    static constexpr std::uint32_t kIconClass = 0x1000002D;
    static constexpr PropertyID kIconDataId = 0x10000319;
    using ShortcutView::ShortcutView;
    bool Build(UIElement* target) override;
    bool Apply(UIElement* target) override;
    bool IsAvailable() override { return true; }
    void GetName(StringInfo& out) override;
    void ApplyTooltip(UIElement* target) override;
};

// Type 9: the hobby's record text.
class HobbyShortcutView final : public ShortcutView {
public:
    static constexpr UIElementID kContentId = 0x100016B2, kIconId = 0x100016B3;
    static constexpr std::uint32_t kIconClass = 0x10000114;
    using ShortcutView::ShortcutView;
    bool Build(UIElement* target) override;
    bool Apply(UIElement* target) override;
    bool IsAvailable() override { return true; }
    void GetName(StringInfo& out) override { out = StringInfo(); }
    void ApplyTooltip(UIElement* target) override;
};

// Types 3 and 4 (and emotes without a data id): the shortcut's text over an optional image.
class TextShortcutView : public ShortcutView {
public:
    static constexpr UIElementID kContentId = 0x1000078D, kTextId = 0x1000078E, kImageId = 0x1000078F;
    static constexpr PropertyID kImageProperty = 0x100007BA;
    using ShortcutView::ShortcutView;
    bool Build(UIElement* target) override;
    bool Apply(UIElement* target) override;
    bool IsAvailable() override { return true; }
    void GetName(StringInfo& out) override;
    void ApplyTooltip(UIElement* target) override;
};

class AliasShortcutView final : public TextShortcutView {
public:
    using TextShortcutView::TextShortcutView;
};

class FriendShortcutView final : public TextShortcutView {
public:
    using TextShortcutView::TextShortcutView;
};

// Types 5 and 12. Without a data id it shows as an alias and disappears once the player no longer
// has the emote its text names.
class EmoteShortcutView final : public TextShortcutView {
public:
    static constexpr UIElementID kIconContentId = 0x100035AA, kIconId = 0x100035AB;
    using TextShortcutView::TextShortcutView;
    bool Build(UIElement* target) override;
    bool Apply(UIElement* target) override;
    void GetName(StringInfo& out) override;
    void RecvNotice_10000175(Entity* source) override;
};

// Type 7: the shortcut's word is the pet kind; the content is the last Apply target.
class PetShortcutView final : public ShortcutView {
public:
    static constexpr UIElementID kCommandId = 0x10000792;
    static constexpr PropertyID kSerialProperty = 0x10000FF5, kKindProperty = 0x1000031F;
    static constexpr std::uint32_t kTooltipMessage = 0x1000000E;
    using ShortcutView::ShortcutView;
    bool Build(UIElement* target) override;
    bool Apply(UIElement* target) override;
    bool IsAvailable() override { return true; }
    void GetName(StringInfo& out) override { out = StringInfo(); }
    void ApplyTooltip(UIElement* target) override;
    int HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type,
                                std::uintptr_t param1) override;
    // The layout element of a pet kind, 0 for none.
    static UIElementID ElementForKind(std::uint32_t kind);
};
