// The system colours the widgets draw with, read from the application's Qt palette (active group).
// The indices keep the familiar system-colour numbers so that drawing code reads like its rules;
// a test or a theme changes them with QApplication::setPalette. Which widget reads them when
// (at construction or at each paint) is up to the widget.
#pragma once

#include <QColor>

enum ESystemColor {
    COLOR_MENUTEXT = 7,      // QPalette::WindowText
    COLOR_HIGHLIGHT = 13,    // QPalette::Highlight
    COLOR_BTNFACE = 15,      // QPalette::Button
    COLOR_BTNSHADOW = 16,    // QPalette::Dark
    COLOR_BTNTEXT = 18,      // QPalette::ButtonText
    COLOR_BTNHIGHLIGHT = 20, // QPalette::Light
};

class CSystemColors {
public:
    // The colour for the index, opaque; black for an index this table does not know.
    static QColor Get(int nIndex);
    // The same as a 0x00BBGGRR value for the colour arithmetic.
    static uint32_t GetColorRef(int nIndex);
};

// Conversions between QColor and 0x00BBGGRR values.
uint32_t ToColorRef(const QColor& color);
QColor FromColorRef(uint32_t cr);
