// SPDX-License-Identifier: MIT
// The wizard's preview of one image, as the image page shows it: loads the file into a CImagePreview of
// the page's box size (offscreen) and prints how long LoadPreview held the window's thread, the time until
// the decoded preview was on show, and the image's size. Its peak memory is measured from outside
// (bench/probe_memory.sh runs it under /usr/bin/time).
//   preview_time IMAGE
#include "image_preview.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_time IMAGE\n");
        return 2;
    }
    QApplication app(argc, argv);
    CImagePreview preview;
    preview.resize(230, 206);
    using CClock = std::chrono::steady_clock;
    const auto start = CClock::now();
    bool bShown = false;
    QObject::connect(&preview, &CImagePreview::PreviewDecoded, [&](bool bDecoded) {
        bShown = bDecoded;
        app.quit();
    });
    const bool bLoaded = preview.LoadPreview(argv[1]);
    const std::chrono::duration<double> held = CClock::now() - start;
    if (bLoaded)
        app.exec();
    const std::chrono::duration<double> ready = CClock::now() - start;
    std::printf("%s %dx%d: window's thread held %.3f s, preview shown after %.3f s\n", bShown ? "shown" : "not shown",
                preview.ImageWidth(), preview.ImageHeight(), held.count(), ready.count());
    return bShown ? 0 : 1;
}
