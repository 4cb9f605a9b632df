// SPDX-License-Identifier: MIT
// The system colours the widgets draw with, read from the application's Qt palette (active group).
// The indices keep the familiar system-colour numbers so that drawing code reads like its rules;
// a test or a theme changes them with QApplication::setPalette. Which widget reads them when
// (at construction or at each paint) is up to the widget. The button face is the colour dialogs are
// filled with, so it is the palette's window colour (and the button text its window text): a flat button
// then shows no box of its own under themes whose push buttons differ from the window.
#pragma once

#include <QColor>

class QFocusEvent;

enum ESystemColor {
    COLOR_MENUTEXT = 7,      // QPalette::WindowText
    COLOR_HIGHLIGHT = 13,    // QPalette::Highlight
    COLOR_BTNFACE = 15,      // QPalette::Window
    COLOR_BTNSHADOW = 16,    // QPalette::Dark
    COLOR_BTNTEXT = 18,      // QPalette::WindowText
    COLOR_BTNHIGHLIGHT = 20, // QPalette::Light
};

class CSystemColors {
public:
    // The colour for the index, opaque; black for an index this table does not know.
    static QColor Get(int nIndex);
    // The same as a 0x00BBGGRR value for the colour arithmetic.
    static uint32_t GetColorRef(int nIndex);
    // True when the palette's window is darker than its text (a dark theme).
    static bool IsDark();
    // The colour for the index with its lightness and saturation adjusted in HLS space by the percentages
    // (AdjustHls). Under a dark palette the lightness moves the other way, so shades meant as pale fills
    // stay close to the dark window instead of turning white.
    static QColor Shade(int nIndex, int nLightPercent, int nSatPercent);
};

// The relative luminance of a colour and the contrast ratio of two colours, as the web content
// accessibility guidelines define them (1 to 21; 4.5 is the least for normal text).
double RelativeLuminance(const QColor& color);
double ContrastRatio(const QColor& crFirst, const QColor& crSecond);
// crText, moved toward crFallback in tenths until it reaches a contrast of 4.5 with crBackground (or
// crFallback itself): a theme's accent colour that reads poorly on its own window colour.
QColor ReadableOn(const QColor& crText, const QColor& crBackground, const QColor& crFallback);

// Whether a widget's focus is marked after the focus event: a focus gained through Tab, Backtab or a
// shortcut is, one gained otherwise is not; leaving or regaining the window, or a popup, keeps the mark
// as it was; any other loss of the focus clears it.
bool IsKeyboardFocus(const QFocusEvent* pEvent, bool bWasKeyboardFocus);

// Conversions between QColor and 0x00BBGGRR values.
uint32_t ToColorRef(const QColor& color);
QColor FromColorRef(uint32_t cr);
