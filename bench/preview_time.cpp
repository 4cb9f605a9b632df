// The wizard's preview of one image, as the image page shows it: loads the file into a CImagePreview of
// the page's box size (offscreen) and prints the time the load took and the decoded image's size. Its
// peak memory is measured from outside (bench/probe_memory.sh runs it under /usr/bin/time).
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
    const auto start = std::chrono::steady_clock::now();
    const bool bLoaded = preview.LoadPreview(argv[1]);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%s %dx%d in %.3f s\n", bLoaded ? "loaded" : "not loaded", preview.ImageWidth(), preview.ImageHeight(),
                elapsed.count());
    return bLoaded ? 0 : 1;
}
