// SPDX-License-Identifier: MIT
#include "dlg_file_list.h"

#include "caption_banner.h"
#include "code_page.h"
#include "dialog_template.h"
#include "icon_button.h"
#include "page_banner.h"
#include "quelm_project.h"
#include "resource_ids.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

// For example, 1536 gives "1.50KB" and 500 gives "0.49KB". The value is divided as a double, so
// negative sizes print negative.
std::string FormatFileSize(int32_t nSize) {
    char szSize[64];
    std::snprintf(szSize, sizeof(szSize), "%.2fKB", static_cast<double>(nSize) / 1024.0);
    return szSize;
}

namespace {

// Marks the row with the focus by a solid line in the row's text colour, which reads against the row
// as its text does, instead of the style's faint dotted outline.
class CFocusMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The item is drawn with the focus flag cleared, so the style draws no dotted outline, and
    // then a focused row gets its own rectangle.
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(pPainter, plain, index);
        if ((option.state & QStyle::State_HasFocus) == 0) {
            return;
        }
        // The colour follows the window's active state. Selected rows take the highlighted-text
        // colour, so the line stands out against the highlight.
        const QPalette::ColorGroup eGroup =
            (option.state & QStyle::State_Active) != 0 ? QPalette::Active : QPalette::Inactive;
        const QPalette::ColorRole eRole =
            (option.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText : QPalette::Text;
        // Save and restore keep this pen and the empty brush from reaching later painting.
        pPainter->save();
        pPainter->setPen(QPen(option.palette.color(eGroup, eRole), 1));
        pPainter->setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the 1-pixel line inside the cell; without it the right and
        // bottom edges would fall one pixel outside.
        pPainter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        pPainter->restore();
    }
};

} // namespace

CDlgFileList::CDlgFileList(QWidget* pParent) : CDlgWizardPage(IDD_FILELIST, pParent) {}

// The banner and the three icon buttons are custom widgets; a null return makes the builder create
// the standard control.
QWidget* CDlgFileList::CreateControl(const SDlgItem& item, QWidget* pParent) {
    const QString strText = QString::fromStdString(item.strText);
    switch (item.nId) {
    case IDC_CAPTION:
        return m_pBanner = new CCaptionBanner(pParent);
    case IDC_ADD:
        return m_pAdd = new CIconButton(strText, pParent);
    case IDC_REMOVE:
        return m_pRemove = new CIconButton(strText, pParent);
    case IDC_DELALL:
        return m_pDelAll = new CIconButton(strText, pParent);
    default:
        return nullptr;
    }
}

void CDlgFileList::OnInitDialog() {
    m_pList = Item<QTreeWidget>(IDC_FILELIST);
    // The delegate is parented to the list, which deletes it.
    m_pList->setItemDelegate(new CFocusMarkDelegate(m_pList));
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({tr("File Name"), tr("File Size")});
    m_pList->setAccessibleName(tr("Files in the image"));
    m_pList->setAccessibleDescription(tr("The name and size of each hidden file"));
    m_pList->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    m_pList->headerItem()->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    // With stretch off, the widths set here are kept exactly; `FitSizeColumn` revises them each
    // time the page is shown.
    m_pList->header()->setStretchLastSection(false);
    m_pList->setColumnWidth(0, 250);
    m_pList->setColumnWidth(1, 69);
    m_pList->header()->setTextElideMode(Qt::ElideRight);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetupPageBanner(m_pBanner);
    setAccessibleName(tr("Files In Quelmed Image"));
    m_pAdd->LoadIcons(IDI_ADD, 0);
    m_pRemove->LoadIcons(IDI_REMOVE, 0);
    m_pDelAll->LoadIcons(IDI_DELALL, 0);
}

// The rows are rebuilt from the project's files on each showing; clearing first keeps earlier rows
// from piling up.
void CDlgFileList::OnSetActive() {
    m_pList->clear();
    const int nCodePage = AnsiCodePage();
    for (const auto& pEntry : theProject.m_arrFiles) {
        auto* pRow = new QTreeWidgetItem(m_pList);
        // names are stored in the ANSI code page
        pRow->setText(0, QString::fromStdString(AnsiToUtf8(pEntry->m_strName, nCodePage)));
        pRow->setText(1, QString::fromStdString(FormatFileSize(pEntry->m_nSize)));
    }
    // The page only lists files, so the edit buttons stay hidden.
    m_pAdd->hide();
    m_pRemove->hide();
    m_pDelAll->hide();
    m_pBanner->SetTitle(tr("Files In Quelmed Image"));
    QRect rect = m_pList->geometry();
    rect.setHeight(height() - 5 - rect.top()); // the bottom edge 5 pixels above the page's
    m_pList->setGeometry(rect);
    // This comes after the list is resized, because the fit depends on the viewport's width.
    FitSizeColumn();
    m_pList->update();
}

void CDlgFileList::FitSizeColumn() {
    // The sizes keep 69 pixels unless one needs more (large files, a wider font); the name column then
    // gives up what it must for the whole of both to fit, but keeps at least half the list.
    const int nSizeWidth = std::max({69, static_cast<const QAbstractItemView*>(m_pList)->sizeHintForColumn(1),
                                     m_pList->header()->sectionSizeHint(1)});
    const int nRoom = m_pList->viewport()->width();
    // For example, with 300 pixels of room and a 69-pixel size column, 250 + 69 exceeds 300, so
    // the name column gets max(231, 150) = 231. With 400 pixels it keeps 250.
    const int nNameWidth = 250 + nSizeWidth <= nRoom ? 250 : std::max(nRoom - nSizeWidth, nRoom / 2);
    m_pList->setColumnWidth(0, nNameWidth);
    m_pList->setColumnWidth(1, nSizeWidth);
}

bool CDlgFileList::OnWizardNext() {
    return true;
}

bool CDlgFileList::OnWizardBack() {
    return true;
}
