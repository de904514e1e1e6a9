// UserSkinsByName: skin hooks for tests that hold a fixed list of user skin names, of which one
// (or none) is active, chosen by name ignoring case as the skin manager chooses. Installed on
// the element manager for the life of the object.
#pragma once

#include <string>
#include <vector>

#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"

namespace uitest {

class UserSkinsByName : public UISkinHooks {
public:
    UserSkinsByName(UIElementManager& manager, std::vector<std::u16string> names)
        : m_manager(manager), m_previous(manager.GetSkinHooks()), m_names(std::move(names))
    {
        manager.SetSkinHooks(this);
    }
    ~UserSkinsByName() override { m_manager.SetSkinHooks(m_previous); }

    bool ActivateUserSkin(const RefWString& name, bool exclusive) override
    {
        if (exclusive) active.clear();
        const auto view = name.GetView();
        for (const std::u16string& held : m_names)
            if (held.size() == view.size() &&
                EqualsNoCaseCounted(held.c_str(), view.data(), static_cast<std::uint32_t>(view.size()))) {
                active = held;
                return true;
            }
        return false;
    }
    bool DeactivateAllUserSkins() override
    {
        active.clear();
        return true;
    }
    void GetUserSkinNames(std::vector<RefWString>& out) const override
    {
        for (const std::u16string& held : m_names)
            out.push_back(RefWString(held.c_str()));
    }

    std::u16string active;

private:
    UIElementManager& m_manager;
    UISkinHooks* m_previous;
    std::vector<std::u16string> m_names;
};

} // namespace uitest
