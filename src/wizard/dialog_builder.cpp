// SPDX-License-Identifier: MIT
#include "dialog_builder.h"

#include "resource_images.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <vector>

using namespace dlgstyle;

namespace {
// The id is kept in a property on every control, including ones with a negative id, so DlgItemId
// can read it back from any built widget.
constexpr const char* g_szIdProperty = "dlgItemId";
}

QFont CDialogBuilder::DialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

CDialogBuilder::CDialogBuilder(const QFont& font) : m_font(font) {
    // The average width of the Latin letters, rounded, as the dialog manager measures it.
    const QFontMetrics metrics(m_font);
    const int nLetters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The letter width is divided by 26 with truncation, then halved with rounding up: 312 pixels
    // give 312 / 26 = 12, then (12 + 1) / 2 = 6.
    m_nBaseUnitX = (nLetters / 26 + 1) / 2;
    m_nBaseUnitY = metrics.height();
    // The floor of 1 keeps a font with zero metrics from collapsing every control to nothing.
    if (m_nBaseUnitX < 1) {
        m_nBaseUnitX = 1;
    }
    if (m_nBaseUnitY < 1) {
        m_nBaseUnitY = 1;
    }
}

QRect CDialogBuilder::MapDialogRect(int x, int y, int cx, int cy) const {
    const int nLeft = x * m_nBaseUnitX / 4;
    const int nTop = y * m_nBaseUnitY / 8;
    const int nRight = (x + cx) * m_nBaseUnitX / 4;
    const int nBottom = (y + cy) * m_nBaseUnitY / 8;
    return QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop);
}

std::map<int, QWidget*> CDialogBuilder::Build(QWidget* pDialog, const SDlgTemplate& dlg,
                                              const ControlFactory& factory) const {
    pDialog->setFont(m_font);
    // Only the size comes from the template; the position is left to the window system.
    pDialog->resize(MapDialogRect(0, 0, dlg.cx, dlg.cy).size());
    if (!dlg.strCaption.empty()) {
        pDialog->setWindowTitle(QCoreApplication::translate("Dialog", dlg.strCaption.c_str()));
    }

    std::map<int, QWidget*> controls;
    std::vector<QRect> arrUntitledBoxes; // the frames of group boxes without a title, as drawn
    for (const SDlgItem& templateItem : dlg.items) {
        // the templates' texts are the source texts of the context "Dialog"
        SDlgItem item = templateItem;
        if (!item.strText.empty()) {
            item.strText = QCoreApplication::translate("Dialog", item.strText.c_str()).toStdString();
        }
        // The factory is asked first; a missing factory or a null result falls back to the
        // standard control for the kind.
        QWidget* pControl = factory ? factory(item, pDialog) : nullptr;
        if (pControl == nullptr) {
            pControl = CreateStandardControl(item, pDialog);
        }
        pControl->setProperty(g_szIdProperty, item.nId);
        // Controls with a negative id get no object name and no map entry; for a repeated id, the
        // later control replaces the earlier one in the map.
        if (item.nId >= 0) {
            pControl->setObjectName(QStringLiteral("dlgItem%1").arg(item.nId));
            controls[item.nId] = pControl;
        }
        QRect rect = MapDialogRect(item.x, item.y, item.cx, item.cy);
        if (item.eKind == EControlKind::StaticImage) {
            // a picture control takes its bitmap's own size (plus its frame)
            const auto* pLabel = qobject_cast<QLabel*>(pControl);
            // The pixmap was loaded when the control was created, so its size is known here; a
            // factory control that is not a QLabel, or a label with no image, keeps the template's
            // rectangle.
            if (pLabel != nullptr && !pLabel->pixmap().isNull()) {
                const int nFrame = 2 * pLabel->frameWidth();
                rect.setSize(pLabel->pixmap().size() + QSize(nFrame, nFrame));
            }
        }
        if (item.eKind == EControlKind::StaticFrame && item.cy <= 1) {
            rect.setHeight(2); // an etched line: one dark and one light pixel
        }
        if (item.eKind == EControlKind::GroupBox && item.strText.empty()) {
            // the frame's top line runs where the middle of a title would be, so that a label placed over
            // it reads as the box's title
            rect.setTop(rect.top() + m_nBaseUnitY / 2);
            arrUntitledBoxes.push_back(rect);
        }
        if (item.eKind == EControlKind::Static) {
            for (const QRect& box : arrUntitledBoxes) {
                // Only boxes earlier in the template are checked, and only a label that straddles
                // the box's top line gets a filled background.
                if (rect.top() <= box.top() && rect.bottom() >= box.top() && rect.intersects(box)) {
                    pControl->setAutoFillBackground(true); // the label interrupts the line
                }
            }
        }
        pControl->setGeometry(rect);
        pControl->setEnabled((item.nStyle & WS_DISABLED) == 0);
        pControl->setVisible((item.nStyle & WS_VISIBLE) != 0);
        // A static label keeps its default focus policy even when it has no WS_TABSTOP.
        if ((item.nStyle & WS_TABSTOP) == 0 && item.eKind != EControlKind::Static) {
            pControl->setFocusPolicy(Qt::NoFocus);
        }
    }
    return controls;
}

QWidget* CDialogBuilder::CreateStandardControl(const SDlgItem& item, QWidget* pParent) {
    const QString strText = QString::fromStdString(item.strText);
    switch (item.eKind) {
    case EControlKind::Static: {
        auto* pLabel = new QLabel(pParent);
        pLabel->setTextFormat(Qt::PlainText);
        pLabel->setWordWrap(true);
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pLabel->setText(strText);
        return pLabel;
    }
    case EControlKind::StaticIcon:
    case EControlKind::StaticImage: {
        auto* pLabel = new QLabel(pParent);
        if ((item.nStyle & SS_SUNKEN) != 0) {
            pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
        pLabel->setPixmap(LoadResourceImage(item.nImage));
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return pLabel;
    }
    case EControlKind::StaticFrame: {
        auto* pFrame = new QFrame(pParent);
        pFrame->setFrameStyle((item.cy <= 1 ? QFrame::HLine : QFrame::Panel) | QFrame::Sunken);
        return pFrame;
    }
    case EControlKind::GroupBox:
        return new QGroupBox(strText, pParent);
    case EControlKind::PushButton: {
        auto* pButton = new QPushButton(strText, pParent);
        // With autoDefault off, a button does not become the dialog's default button when it takes
        // the focus.
        pButton->setAutoDefault(false);
        return pButton;
    }
    case EControlKind::CheckBox:
        return new QCheckBox(strText, pParent);
    case EControlKind::Edit: {
        auto* pEdit = new QLineEdit(strText, pParent);
        if ((item.nStyle & ES_PASSWORD) != 0) {
            pEdit->setEchoMode(QLineEdit::Password);
        }
        return pEdit;
    }
    case EControlKind::ListView: {
        auto* pList = new QTreeWidget(pParent);
        pList->setRootIsDecorated(false);
        pList->setItemsExpandable(false);
        pList->setUniformRowHeights(true);
        pList->setSortingEnabled(false);
        pList->header()->setSectionsClickable(false);
        return pList;
    }
    case EControlKind::ProgressBar: {
        auto* pBar = new QProgressBar(pParent);
        pBar->setTextVisible(false);
        return pBar;
    }
    }
    // Any kind the switch does not handle gets an empty plain widget, so Build never receives
    // null.
    return new QWidget(pParent);
}

int DlgItemId(const QWidget* pWidget) {
    const QVariant id = pWidget->property(g_szIdProperty);
    // A widget that Build did not make has no such property and reads as -1.
    return id.isValid() ? id.toInt() : -1;
}
