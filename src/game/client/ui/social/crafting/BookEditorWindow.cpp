/*
 * Passes the book layout's element ids and text values to DocumentEditorWindow, which does the
 * rest.
 */
#include "game/client/ui/social/crafting/BookEditorWindow.h"

BookEditorWindow::BookEditorWindow(UIMessageHandlerBase* host)
    : DocumentEditorWindow(host, {kLayoutKey, kRoot, kIcon, kTitle, kAuthor, kTable, 0x04148945, 0x0FAE1765},
                           {0, kBody, kCounter, kSave, kClose, 0, 0x02CA41A4, 0x0CE060C5, false})
{
}
