/*
 * Shows announcements as timed rows and keeps the list's layout in step with their text.
 * OnAnnouncement either renews the last row or builds a new one, and HandleMessage later enlarges
 * a row when its text reports a new size. The two contact notices only raise a counter and write
 * to the log. The embedded observer is registered for the list's whole life and works on its own.
 */
#include "game/client/ui/items/watch/GameElement_PhysicsWatch.h"

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/UISounds.h"

GameElement_PhysicsWatch::GameElement_PhysicsWatch(LayoutDesc* layout, const ElementDesc& desc)
    : ExpiringListBox(layout, desc)
{
    // The list is given the address of a member, so the destructor has to remove it: members are
    // destroyed before the base class's destructor runs, and a pointer left there would dangle.
    AddObserver(&m_observer);
    ECM_Game43::Subscribe(ECM_Game43::kId_10000102, this);
    ECM_Game43::Subscribe(ECM_Game43::kId_10000082, this);
}

GameElement_PhysicsWatch::~GameElement_PhysicsWatch()
{
    RemoveObserver(&m_observer);
    DetachAll();
}

int GameElement_PhysicsWatch::HandleMessage(UIMessage& message)
{
    UIElement* text = message.target;
    if (message.type == kTextResized && message.targetId == kRowText && text != nullptr) {
        UIElement* row = text->GetParent();
        if (row != nullptr && row->GetElementID() == kRow) {
            // Rows only grow here: a text 40 high in a row 20 high makes the row 40, while a
            // shorter text leaves it as it is. The width is kept.
            if (text->GetHeight() > row->GetHeight()) row->SetSize(row->GetWidth(), text->GetHeight());
            // A row still being built is not in the list yet; it may grow, but the list is neither
            // laid out nor scrolled for it.
            if (IndexOfItem(row) != -1) {
                MarkLayoutNeeded();
                Invalidate();
                Layout(-1, -1);
                if (GetItemCount() > 0) ScrollToItem(GetItemCount() - 1);
            }
        }
    }
    return ExpiringListBox::HandleMessage(message);
}

// The list only counts the contact notices; the line says which one reached which list.
void GameElement_PhysicsWatch::RecvNotice_10000102(NoticeObject* record)
{
    ++m_notices;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "GameElement_PhysicsWatch 0x%08X: hears a contact's record%s, %u so far\n",
                     static_cast<unsigned>(GetElementID()), record == nullptr ? " (none)" : "", m_notices);
}

void GameElement_PhysicsWatch::RecvNotice_10000082(NoticeObject* record, NoticeObject* name)
{
    ++m_notices;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "GameElement_PhysicsWatch 0x%08X: hears a contact's record%s under %s, %u so far\n",
                     static_cast<unsigned>(GetElementID()), record == nullptr ? " (none)" : "",
                     name == nullptr ? "its own name" : "a name", m_notices);
}

void GameElement_PhysicsWatch::OnAnnouncement(const AnnouncementRecord& record)
{
    // Only the last row is compared. Keys 1, 1 give one renewed row, while 1, 2, 1 give three rows
    // as long as none has expired.
    if (Entry* last = LastEntry(); last != nullptr && last->item != nullptr) {
        std::uint32_t key = 0;
        if (last->item->GetEnumProperty(kRowKey, key) && key == record.key) {
            float lifetime = 0.0f;
            if (!last->item->GetFloatProperty(kLifetime, lifetime)) lifetime = 0.0f;
            // Renewal counts from now instead of extending the old expiry: with a lifetime of 5 at
            // frame time 100, the row expires at 105. A row without the lifetime property counts
            // as 0 and expires at the current frame time.
            last->expiry = Clock::ReadyFrameTime() + static_cast<double>(lifetime);
            return;
        }
    }
    // The row carries its key and picture before it is added, so a repeat can find it.
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    UIElement* row = manager->CreateElementFromMappedLayout(nullptr, kRowLayout, kRow);
    if (row == nullptr) return;
    if (UIElement_Text* text = AsTextElement(FindChildElementOfType16(row, kRowText))) text->SetTextContent(record.text);
    if (UIElement* image = row->FindDescendant(kRowImage)) image->SetImageSource(record.image, kImageDrawMode);
    row->SetEnumProperty(kRowKey, record.key);
    AddItem(row);
    // Sound and script belong to new rows only; a renewed row has returned above and stays silent.
    if (record.sound != InvalidDID) PlayUISound(record.sound);
    if (record.script != 0) {
        if (WorldEntity* player = GetLocalPlayerEntity()) RunEntityScript(player, record.script, ScriptRunParams());
    }
}
