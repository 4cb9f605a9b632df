// SPDX-License-Identifier: MIT
#include "icon_menu.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVariant>

#include <algorithm>

namespace {

// Dynamic properties stored on each QAction: the command id written by SetCommandId, and the flag
// PreparePopup sets once the action is converted.
const char* const kCommandIdProperty = "unquelmCommandId";
const char* const kOwnerDrawnProperty = "unquelmOwnerDrawn";
constexpr int kMaxTextLength = 255;

// The tables are function-local statics keyed by command id, so every menu and every action with
// the same id shares one entry, and a later capture for that id overwrites the earlier one.
std::map<uint32_t, QString>& MutableTextTable() {
    static std::map<uint32_t, QString> table;
    return table;
}

std::map<uint32_t, SIconMenuImage>& MutableImageTable() {
    static std::map<uint32_t, SIconMenuImage> table;
    return table;
}

std::optional<QFont>& GuiFontSlot() {
    static std::optional<QFont> font;
    return font;
}

// The item's text as the menu holds it: the caption, and after a tab the shortcut.
QString ItemText(const QAction* pAction) {
    QString strText = pAction->text();
    // A tab already in the text means a shortcut is part of it, so the action's own shortcut is
    // added only when the text has no tab: "Open" with a shortcut becomes "Open", a tab, then the
    // shortcut's native text.
    if (!strText.contains(u'\t') && !pAction->shortcut().isEmpty())
        strText += u'\t' + pAction->shortcut().toString(QKeySequence::NativeText);
    return strText.left(kMaxTextLength);
}

std::vector<const CMenuToolBar*> ToolBarsOf(const QWidget* pOwner) {
    if (pOwner == nullptr)
        return {};
    if (const auto* pHost = dynamic_cast<const CToolBarHost*>(pOwner)) {
        std::vector<const CMenuToolBar*> arrToolBars = pHost->MenuToolBars();
        if (!arrToolBars.empty())
            return arrToolBars;
    }
    // Reached when the owner is no host or has no bars; an owner that is itself a window asks the
    // same host again and still gets none.
    if (const auto* pHost = dynamic_cast<const CToolBarHost*>(pOwner->window()))
        return pHost->MenuToolBars();
    return {};
}

// The snapshot of one item, with what was captured for its command id.
CIconMenuEntry EntryOf(const QMenu* pMenu, const QAction* pAction) {
    const uint32_t nId = CIconMenu::CommandId(pAction);
    const auto& texts = MutableTextTable();
    const auto& images = MutableImageTable();
    const auto itText = texts.find(nId);
    const auto itImage = images.find(nId);
    // An id with nothing captured gets an empty text and an image with no list, so its entry
    // paints neither caption nor image.
    return CIconMenuEntry(pMenu, pAction, nId, CIconMenu::IsActionOwnerDrawn(pAction),
                          itText != texts.end() ? itText->second : QString(),
                          itImage != images.end() ? itImage->second : SIconMenuImage{});
}

} // namespace

CIconMenuEntry CIconMenu::EntryAt(const QMenu* pMenu, int nPosition) {
    if (pMenu == nullptr || nPosition < 0 || nPosition >= pMenu->actions().size())
        return CIconMenuEntry();
    return EntryOf(pMenu, pMenu->actions().at(nPosition));
}

CIconMenuEntry CIconMenu::EntryFor(const QMenu* pMenu, uint32_t nCommandId) {
    if (pMenu == nullptr)
        return CIconMenuEntry();
    // A linear scan, so when several actions share an id, the first one in menu order stands for
    // all of them.
    for (const QAction* pAction : pMenu->actions()) {
        if (CommandId(pAction) == nCommandId)
            return EntryOf(pMenu, pAction);
    }
    return CIconMenuEntry();
}

int CIconMenu::ItemHeight(int nTextHeight) {
    // A 13-pixel cell gives max(15, 16) + 4 = 20; an 18-pixel cell gives max(20, 16) + 4 = 24; the
    // height never falls below 20.
    return std::max(nTextHeight + 2, 16) + 4;
}

int CIconMenu::SeparatorHeight(int nTextHeight) {
    return nTextHeight / 2 + 2;
}

void CIconMenu::PreparePopup(QMenu* pMenu, QWidget* pOwner) {
    PreparePopup(pMenu, ToolBarsOf(pOwner));
}

void CIconMenu::PreparePopup(QMenu* pMenu, const std::vector<const CMenuToolBar*>& arrToolBars) {
    if (pMenu == nullptr)
        return;
    const QList<QAction*> arrActions = pMenu->actions();
    const QFont font = GuiFont();
    const int nTextHeight = QFontMetrics(font).height();
    const int nItemHeight = ItemHeight(nTextHeight);
    const int nSeparatorHeight = SeparatorHeight(nTextHeight);

    int nWidestCaption = 0;
    int nWidestShortcut = 0;
    for (int nPosition = 0; nPosition < arrActions.size(); ++nPosition) {
        QAction* pAction = arrActions[nPosition];
        // an item is converted, and its text and image captured, only at its first preparation
        if (!IsActionOwnerDrawn(pAction)) {
            // Separators are stamped too, so IsOwnerDrawn holds even when the first item is a
            // separator.
            pAction->setProperty(kOwnerDrawnProperty, true);
            if (!pAction->isSeparator()) {
                const uint32_t nId = CommandId(pAction);
                MutableTextTable()[nId] = ItemText(pAction);
                // Tool bars are tried in the given order and the first with an image for the id
                // wins; if none has one, an image captured earlier for the id stays in the table.
                for (const CMenuToolBar* pToolBar : arrToolBars) {
                    if (pToolBar == nullptr)
                        continue;
                    const int nImage = pToolBar->ImageIndexOf(nId);
                    if (nImage != -1) {
                        MutableImageTable()[nId] = SIconMenuImage{pToolBar->ImageList(), nImage};
                        break;
                    }
                }
            }
        }
        // The entry is rebuilt from the tables just written, so the widths come from the captured
        // text.
        const CIconMenuEntry entry = EntryAt(pMenu, nPosition);
        nWidestCaption = std::max(nWidestCaption, entry.CaptionExtent(font));
        nWidestShortcut = std::max(nWidestShortcut, entry.ShortcutExtent(font));
    }

    // packed: bits 0-7 the height, 8-15 the widest shortcut, 16-31 the widest caption, each cut to its bits
    const uint32_t nPacked = (uint32_t(nWidestCaption) & 0xFFFF) << 16 | (uint32_t(nWidestShortcut) & 0xFF) << 8 |
                             (uint32_t(nItemHeight) & 0xFF);
    for (QAction* pAction : arrActions) {
        // Separators carry only their height, so MeasureEntry gives them a width of 0 + 0 + 42.
        // Every other item carries the same packed value and so gets the same size.
        const uint32_t nData = pAction->isSeparator() ? uint32_t(nSeparatorHeight) : nPacked;
        // a changed value marks the menu's layout as stale, so the new sizes are asked for
        if (pAction->data() != QVariant(nData))
            pAction->setData(QVariant(nData));
    }
}

QSize CIconMenu::MeasureEntry(const QAction* pAction) {
    if (pAction == nullptr || !IsActionOwnerDrawn(pAction))
        return QSize();
    const uint32_t nData = pAction->data().toUInt();
    // This reverses the packing: caption 80 and shortcut 40 at height 20 pack to 80 << 16 | 40 <<
    // 8 | 20, which gives 80 + 40 + 42 = 162 by 20.
    return QSize(int(nData >> 16) + int((nData >> 8) & 0xFF) + 42, int(nData & 0xFF));
}

void CIconMenu::DrawEntry(QPainter& painter, const QMenu* pMenu, uint32_t nItemId, const QRect& rcItem,
                          bool bSelected) {
    const int nRight = rcItem.x() + rcItem.width();
    const int nBottom = rcItem.y() + rcItem.height();
    if (nRight <= 0 || nBottom <= 0 || rcItem.isEmpty())
        return;
    // each item is drawn off-screen, on a bitmap reaching from the menu's origin to the item's far corner,
    // and copied in one step
    const qreal dRatio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
    // The bitmap is sized in device pixels and tagged with the ratio. At ratio 2, an item ending
    // at 200, 40 needs a 400 x 80 bitmap, while painting stays in logical coordinates.
    QPixmap offscreen(QSize(nRight, nBottom) * dRatio);
    offscreen.setDevicePixelRatio(dRatio);
    offscreen.fill(Qt::transparent);
    {
        QPainter memory(&offscreen);
        memory.setClipRect(rcItem);
        memory.setFont(GuiFont());
        // An id with no item yields an invalid entry; its empty text makes Paint stop after the
        // background fill.
        EntryFor(pMenu, nItemId).Paint(memory, rcItem, bSelected);
    }
    painter.drawPixmap(rcItem, offscreen, QRectF(rcItem.topLeft() * dRatio, rcItem.size() * dRatio));
}

bool CIconMenu::IsOwnerDrawn(const QMenu* pMenu) {
    return pMenu != nullptr && !pMenu->actions().isEmpty() && IsActionOwnerDrawn(pMenu->actions().first());
}

uint32_t CIconMenu::FindMnemonic(const QMenu* pMenu, QChar ch, uint32_t nFlags) {
    // Only MF_POPUP set with MF_SYSMENU clear is answered; all other flag bits are ignored.
    if ((nFlags & (MF_POPUP | MF_SYSMENU)) != MF_POPUP || pMenu == nullptr)
        return 0;
    const QChar chUpper = ch.toUpper();
    const int nCount = int(pMenu->actions().size());
    for (int nPosition = 0; nPosition < nCount; ++nPosition) {
        const QString strCaption = EntryAt(pMenu, nPosition).CaptionText().toUpper();
        // an "&" marks the next character, unless it is the second of a doubled "&&"
        for (int i = int(strCaption.size()) - 2; i >= 0; --i) {
            if (strCaption[i] == u'&' && strCaption[i + 1] == chUpper && (i == 0 || strCaption[i - 1] != u'&'))
                return MNC_EXECUTE << 16 | uint32_t(nPosition);
        }
    }
    return 0;
}

void CIconMenu::SetCommandId(QAction* pAction, uint32_t nCommandId) {
    if (pAction != nullptr)
        pAction->setProperty(kCommandIdProperty, QVariant(nCommandId));
}

uint32_t CIconMenu::CommandId(const QAction* pAction) {
    return pAction != nullptr ? pAction->property(kCommandIdProperty).toUInt() : 0;
}

bool CIconMenu::IsActionOwnerDrawn(const QAction* pAction) {
    return pAction != nullptr && pAction->property(kOwnerDrawnProperty).toBool();
}

QFont CIconMenu::GuiFont() {
    if (GuiFontSlot())
        return *GuiFontSlot();
    QFont font = QApplication::font();
    // The size is 8 points whatever the application font's size; SetGuiFont(std::nullopt) restores
    // this default.
    font.setPointSize(8);
    return font;
}

void CIconMenu::SetGuiFont(std::optional<QFont> font) {
    GuiFontSlot() = std::move(font);
}

const std::map<uint32_t, QString>& CIconMenu::TextTable() {
    return MutableTextTable();
}

const std::map<uint32_t, SIconMenuImage>& CIconMenu::ImageTable() {
    return MutableImageTable();
}
