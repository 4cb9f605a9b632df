#include "system_colors.h"

#include "hls_color.h"

#include <QGuiApplication>
#include <QPalette>

QColor CSystemColors::Get(int nIndex) {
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
        role = QPalette::Button;
        break;
    case COLOR_BTNSHADOW:
        role = QPalette::Dark;
        break;
    case COLOR_BTNTEXT:
        role = QPalette::ButtonText;
        break;
    case COLOR_BTNHIGHLIGHT:
        role = QPalette::Light;
        break;
    default:
        return QColor(0, 0, 0);
    }
    QColor color = palette.color(QPalette::Active, role);
    color.setAlpha(255);
    return color;
}

uint32_t CSystemColors::GetColorRef(int nIndex) { return ToColorRef(Get(nIndex)); }

uint32_t ToColorRef(const QColor& color) {
    const QColor rgb = color.toRgb();
    return MakeColorRef(rgb.red(), rgb.green(), rgb.blue());
}

QColor FromColorRef(uint32_t cr) { return QColor(ColorRefRed(cr), ColorRefGreen(cr), ColorRefBlue(cr)); }
