// The plug-in manager window's elements as its handler drives them: the plug-in rows, the
// selected plug-in's texts and picture, the buttons and tabs, the options view and the
// character rows. The stand-in has no elements: nothing shows and no row is ever selected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"

class UIElement;

struct PluginListRow {
    std::u16string name, version;
    bool loaded = false;
};

// The status line: a string-table text of table 0x10000094, or the names joined by one.
struct PluginStatusLine {
    std::uint32_t token = 0;
    std::vector<std::u16string> names;
    std::uint32_t separatorToken = 0;
    bool empty = true;
};

class PluginManagerView {
public:
    virtual ~PluginManagerView() = default;
    virtual void SetWindowShown(bool) {}
    // The rows in their order, each with its name, version and loaded marker.
    virtual void SetRows(const std::vector<PluginListRow>&) {}
    virtual void SelectRow(std::int32_t) {}
    // The row a message came from (a row's double click) and the list's selected row; -1 for none.
    virtual std::int32_t RowOf(const UIMessage&) { return -1; }
    virtual std::int32_t SelectedRow() { return -1; }
    // Name, author, version, description, shown as given.
    virtual void SetInfo(const std::u16string&, const std::u16string&, const std::u16string&, const std::u16string&) {}
    virtual void ClearPicture() {}
    // False when no picture could be made from the file.
    virtual bool ShowPicture(const std::string&) { return false; }
    virtual void SetPlaceholderShown(bool) {}
    virtual void SetDisabled(UIElementID, bool) {}
    // The selected property 1066 of the two tab buttons and the hidden property 897 of the pages.
    virtual void SelectTab(bool options) { (void)options; }
    virtual void SetOptionsContent(UIElement*) {}
    virtual std::int32_t OptionsViewWidth() { return 0; }
    virtual void SetHintShown(bool) {}
    // The character rows: row 0 is "all characters", the rest carry a character's name.
    virtual std::int32_t CharacterRowCount() { return 0; }
    virtual std::u16string CharacterRowName(std::int32_t) { return {}; }
    virtual std::int32_t CharacterRowOf(const UIMessage&) { return -1; }
    virtual void SetCharacterRow(std::int32_t, std::uint32_t state, bool checkShown) { (void)state, (void)checkShown; }
    virtual void SetStatus(const PluginStatusLine&) {}
};
