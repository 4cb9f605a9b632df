// SPDX-License-Identifier: MIT
// Turns a dialog template into Qt widgets: each control is placed at its rectangle converted from
// dialog units with the dialog font (x * average character width / 4, y * character height / 8).
#pragma once

#include "dialog_template.h"

#include <QFont>
#include <QRect>

#include <functional>
#include <map>

class QWidget;

// Makes the widget for one control, or returns null to have the builder make the standard one.
using ControlFactory = std::function<QWidget*(const SDlgItem& item, QWidget* pParent)>;

class CDialogBuilder {
public:
    // The font that stands for the templates' "MS Sans Serif" 8: the platform's UI font at 8 points.
    static QFont DialogFont();

    explicit CDialogBuilder(const QFont& font = DialogFont());

    int BaseUnitX() const { return m_nBaseUnitX; }
    int BaseUnitY() const { return m_nBaseUnitY; }
    QRect MapDialogRect(int x, int y, int cx, int cy) const;

    // Sets pDialog's font and client size and makes its controls; returns the controls by id (the
    // controls without an id are made but not returned). Every control carries its id in the
    // property "dlgItemId" and the object name "dlgItem<id>".
    std::map<int, QWidget*> Build(QWidget* pDialog, const SDlgTemplate& dlg, const ControlFactory& factory = {}) const;

    // The standard widget for a control of the template.
    static QWidget* CreateStandardControl(const SDlgItem& item, QWidget* pParent);

private:
    QFont m_font;
    int m_nBaseUnitX;
    int m_nBaseUnitY;
};

// The control's id, or -1 for a widget that was not made from a template.
int DlgItemId(const QWidget* pWidget);
