// SPDX-License-Identifier: MIT
#include "system_colors.h"

#include "hls_color.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

QColor CSystemColors::Get(int nIndex) {
    // The palette is read on every call, so a later setPalette shows at once.
    const QPalette palette = QGuiApplication::palette();
    QPalette::ColorRole role;
    switch (nIndex) {
    case COLOR_MENUTEXT:
        role = QPalette::WindowText;
        break;
    case COLOR_HIGHLIGHT:
        role = QPalette::Highlight;
        break;
    case COLOR_BTNFACE:
        role = QPalette::Window;
        break;
    case COLOR_BTNSHADOW:
        role = QPalette::Dark;
        break;
    case COLOR_BTNTEXT:
        role = QPalette::WindowText;
        break;
    case COLOR_BTNHIGHLIGHT:
        role = QPalette::Light;
        break;
    default:
        // An unknown index returns before role is read, so role is never used unset.
        return QColor(0, 0, 0);
    }
    QColor color = palette.color(QPalette::Active, role);
    // The palette colour's alpha is replaced, so the result is always opaque.
    color.setAlpha(255);
    return color;
}

uint32_t CSystemColors::GetColorRef(int nIndex) {
    return ToColorRef(Get(nIndex));
}

bool CSystemColors::IsDark() {
    const QPalette palette = QGuiApplication::palette();
    // Equal luminances count as light.
    return RelativeLuminance(palette.color(QPalette::Active, QPalette::Window)) <
           RelativeLuminance(palette.color(QPalette::Active, QPalette::WindowText));
}

QColor CSystemColors::Shade(int nIndex, int nLightPercent, int nSatPercent) {
    // Under a dark palette the lightness percentage is negated before AdjustHls; the saturation is
    // passed as it is.
    return FromColorRef(AdjustHls(GetColorRef(nIndex), IsDark() ? -nLightPercent : nLightPercent, nSatPercent));
}

double RelativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    auto linear = [](int nChannel) {
        const double dValue = nChannel / 255.0;
        // This is the sRGB linear conversion: 128 gives 0.502, above the 0.03928 threshold, so
        // ((0.502 + 0.055) / 1.055)^2.4 is about 0.216.
        return dValue <= 0.03928 ? dValue / 12.92 : std::pow((dValue + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double ContrastRatio(const QColor& crFirst, const QColor& crSecond) {
    const double dFirst = RelativeLuminance(crFirst);
    const double dSecond = RelativeLuminance(crSecond);
    // The order of the two colours does not matter: black against white gives (1 + 0.05) / (0 +
    // 0.05) = 21.
    return (std::max(dFirst, dSecond) + 0.05) / (std::min(dFirst, dSecond) + 0.05);
}

QColor ReadableOn(const QColor& crText, const QColor& crBackground, const QColor& crFallback) {
    const QColor from = crText.toRgb();
    const QColor to = crFallback.toRgb();
    // There are eleven steps: step 0 is crText itself and step 10 is crFallback, with each channel
    // mixed using integer division that truncates.
    for (int nTenths = 0; nTenths <= 10; ++nTenths) {
        const QColor mixed((from.red() * (10 - nTenths) + to.red() * nTenths) / 10,
                           (from.green() * (10 - nTenths) + to.green() * nTenths) / 10,
                           (from.blue() * (10 - nTenths) + to.blue() * nTenths) / 10);
        if (ContrastRatio(mixed, crBackground) >= 4.5) {
            return mixed;
        }
    }
    // When even the fallback falls short of 4.5, the fallback is still returned.
    return to;
}

bool IsKeyboardFocus(const QFocusEvent* pEvent, bool bWasKeyboardFocus) {
    const Qt::FocusReason eReason = pEvent->reason();
    // These reasons come from window or popup switches, not from a choice of this widget, so the
    // mark is kept either way.
    if (eReason == Qt::ActiveWindowFocusReason || eReason == Qt::PopupFocusReason) {
        return bWasKeyboardFocus;
    }
    if (pEvent->lostFocus()) {
        return false;
    }
    // A focus gained by mouse or any other reason is unmarked.
    return eReason == Qt::TabFocusReason || eReason == Qt::BacktabFocusReason || eReason == Qt::ShortcutFocusReason;
}

uint32_t ToColorRef(const QColor& color) {
    const QColor rgb = color.toRgb();
    // toRgb makes colours given in HSV or another spec yield RGB channels.
    return MakeColorRef(rgb.red(), rgb.green(), rgb.blue());
}

QColor FromColorRef(uint32_t cr) {
    return QColor(ColorRefRed(cr), ColorRefGreen(cr), ColorRefBlue(cr));
}
