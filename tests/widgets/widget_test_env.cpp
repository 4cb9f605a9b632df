// SPDX-License-Identifier: MIT
#include "widget_test_env.h"

#include "accessible_widgets.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Creates the single QApplication before the first test and deletes it after the last. Widgets
// cannot exist without it, and there must be only one per process.
class CQtApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // Static storage because QApplication keeps using argc and argv for as long as it lives.
        static int s_nArgc = 1;
        static char s_szName[] = "widgets_tests";
        static char* s_argv[] = {s_szName, nullptr};
        m_pApp = new QApplication(s_nArgc, s_argv);
        widget_test::ApplyTestPalette();
        InstallAccessibleWidgets();
    }
    void TearDown() override {
        delete m_pApp;
        m_pApp = nullptr;
    }

private:
    QApplication* m_pApp = nullptr;
};

// Registering at static initialisation runs SetUp before any test. Google Test takes ownership of
// the environment and deletes it.
const testing::Environment* const g_pQtEnvironment = testing::AddGlobalTestEnvironment(new CQtApplicationEnvironment);

} // namespace

namespace widget_test {

void ApplyTestPalette() {
    QPalette palette = QApplication::palette();
    // The same colours go into every colour group, so a drawing does not depend on whether the
    // window is active.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Button, kFace);
        palette.setColor(group, QPalette::Window, kFace);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Dark, kShadow);
        palette.setColor(group, QPalette::Light, kLight);
        palette.setColor(group, QPalette::Highlight, kHighlight);
    }
    QApplication::setPalette(palette);
}

QImage Render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    // Magenta marks every pixel the widget leaves unpainted. Only DrawChildren is passed, so
    // render() does not paint the window background first.
    image.fill(Qt::magenta);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor Pixel(const QImage& image, int nX, int nY) {
    return QColor(image.pixel(nX, nY));
}

QRect BoundsOf(const QImage& image, const QColor& color) {
    QRect bounds;
    for (int nY = 0; nY < image.height(); ++nY) {
        for (int nX = 0; nX < image.width(); ++nX) {
            if (QColor(image.pixel(nX, nY)) == color)
                bounds |= QRect(nX, nY, 1, 1);
        }
    }
    return bounds;
}

QImage Solid(int nWidth, int nHeight, const QColor& color) {
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace widget_test
