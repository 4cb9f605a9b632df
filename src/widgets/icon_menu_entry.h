// SPDX-License-Identifier: MIT
// CIconMenuEntry: a snapshot of one item of an icon menu (type, state, command id, the text and image
// captured when the menu was first prepared), taken by position or by command id, used to measure and
// paint the item and discarded afterwards.
#pragma once

#include "menu_tool_bar.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QPainter;
class QRect;

class CIconMenuEntry {
public:
    // The snapshot of the item at the position, or of the first item with the command id.
    static CIconMenuEntry AtPosition(const QMenu* pMenu, int nPosition);
    static CIconMenuEntry ByCommand(const QMenu* pMenu, uint32_t nCommandId);

    bool IsValid() const { return m_bValid; }
    bool IsSeparator() const { return m_bSeparator; }
    bool IsOwnerDrawn() const { return m_bOwnerDrawn; }
    bool IsDisabled() const { return m_bDisabled; }
    bool IsChecked() const { return m_bChecked; }
    bool IsDefault() const { return m_bDefault; }
    uint32_t Id() const { return m_nId; }
    const QString& Text() const { return m_strText; }
    int ImageIndex() const { return m_nImageIndex; }
    bool HasImage() const { return m_pImageList != nullptr && m_nImageIndex != -1; }

    // The text up to the first tab, or all of it.
    QString CaptionText() const;
    // The text after the first tab, or empty.
    QString ShortcutText() const;
    // Widths in pixels in the font (made bold for the default item); the caption without its first "&".
    int CaptionExtent(const QFont& font) const;
    int ShortcutExtent(const QFont& font) const;
    // Draws the item into rcItem, given in the menu's own coordinates, with the painter's font.
    void Paint(QPainter& painter, const QRect& rcItem, bool bSelected) const;

private:
    static CIconMenuEntry FromAction(const QMenu* pMenu, const QAction* pAction);
    QFont FontVariant(const QFont& font) const;

    bool m_bValid = false;
    bool m_bSeparator = false;
    bool m_bOwnerDrawn = false;
    bool m_bDisabled = false;
    bool m_bChecked = false;
    bool m_bDefault = false;
    uint32_t m_nId = 0;
    QString m_strText;
    std::shared_ptr<const CMenuImageList> m_pImageList;
    int m_nImageIndex = 0;
};
