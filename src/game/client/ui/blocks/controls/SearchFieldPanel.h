// SearchFieldPanel (0x10000224): a search text field whose every edit is handed to the game UI's
// search listeners, a marker shown while the player's count 0x1000114B is below the script's
// limit, a button that switches the game's shared panel and a help button. Hidden, the field
// empties itself and tells the listeners. It follows the local player through the entity watcher.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/state/entities/EntityWatcher.h"

class UIElement_Text;

// A panel that follows the search text: it hears every text the field hands on.
class SearchTextListener {
public:
    virtual ~SearchTextListener() = default;
    virtual void OnSearchText(const RefWString& text) = 0;
};
// The game UI's search listeners; a listener removes itself before it goes.
void AddSearchTextListener(SearchTextListener* listener);
void RemoveSearchTextListener(SearchTextListener* listener);

// The game UI around the panel: the search listeners, the shared panel and the help dialog. The
// default hands the text to the search listeners, opens the help as a notice dialog and has no
// shared panel yet.
class SearchFieldServices {
public:
    virtual ~SearchFieldServices() = default;
    // True when at least one listener took the text.
    virtual bool BroadcastText(const RefWString& text);
    virtual void ToggleSharedPanel();
    virtual void OpenSharedPanelHelp();
    virtual std::uint32_t OpenHelpDialog(const StringInfo& text, std::uint32_t option);
};
// Null restores the default.
void SetSearchFieldServices(SearchFieldServices* services);
SearchFieldServices& GetSearchFieldServices();

class SearchFieldPanel : public UIElement_Type14, public EntityWatcher, public ECM_Client, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000224;
    static constexpr UIElementID kSearchField = 0x10003B26, kLimitMarker = 0x10003B1B;
    static constexpr UIElementID kToggleButton = 0x10003B43, kHelpButton = 0x10003B65;
    static constexpr PropertyID kCount = 0x1000114B;
    static constexpr std::uint32_t kHelpTable = 0x10000065, kHelpToken = 0x070730E4, kHelpOption = 12;
    static constexpr std::uint32_t kTextChanged = 40, kPressed = 53;

    SearchFieldPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~SearchFieldPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void SetVisible(bool visible) override;

    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    // The help dialog's end: its answer (bool 1445) opens the shared panel's help.
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    bool BroadcastText();
    void OnHelpReply(std::uint32_t request, bool open);
    void OnCount(const PropertyValue& value);

    UIElement_Text* GetSearchField() const { return m_searchField; }
    std::uint32_t GetHelpRequest() const { return m_helpRequest; }
    InstanceID GetWatched() const { return m_watched; }

private:
    UIElement_Text* m_searchField = nullptr;
    std::uint32_t m_helpRequest = 0;
    InstanceID m_watched = kInvalidEntityInstanceID;
};
