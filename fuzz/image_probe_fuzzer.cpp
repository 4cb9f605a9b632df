// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as a carrier file to the image probe, then adopts the payload and builds the
// facts text. The first byte chooses whether a valid payload of two files is appended to the other
// bytes (bit 0: appended) and whether the image is also decoded as the wizard's preview is (bit 1: at a
// small size hint, then scaled); the rest are the image bytes. An image that decodes in front of that
// payload must have it found, and a preview must have the pixels it says.
#include "fuzz_input_file.h"
#include "fuzz_reports.h"

#include "image_decoder.h"
#include "payload_writer.h"
#include "quelm_project.h"

#include <cstdio>
#include <cstdlib>

namespace {

const std::string& AppendedPayload() {
    static const std::string strPayload =
        CPayloadWriter().AddFile("a.txt", "alpha").AddFile("dir\\b.bin", std::string(40, '\x01')).BuildPayload();
    return strPayload;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static CFuzzInputFile file;
    SilenceReports();
    if (nSize < 1)
        return 0;

    const bool bWithPayload = (pData[0] & 1) != 0;
    const bool bPreview = (pData[0] & 2) != 0;
    std::string strCarrier(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    if (bWithPayload)
        strCarrier += AppendedPayload();
    file.Fill(reinterpret_cast<const uint8_t*>(strCarrier.data()), strCarrier.size());

    CQuelmProject project;
    const int bImage = project.ProbeImage(file.Path());
    project.AdoptPayload();
    (void)project.GetInfoText();

    // the trailer is the file's last bytes, and with image bytes in front of it the payload is no
    // longer than the file
    if (bImage && bWithPayload && nSize > 1 && (!project.m_bPayloadFound || project.m_arrFiles.size() != 2)) {
        std::fprintf(stderr, "the appended payload was not found behind a decodable image\n");
        std::abort();
    }

    if (bPreview) {
        CImageDecoder preview;
        preview.SetSizeHint(16, 12);
        if (preview.Load(file.Path())) {
            const bool bSized = preview.PixelWidth() > 0 && preview.PixelHeight() > 0 &&
                                preview.PixelWidth() <= preview.Width() && preview.PixelHeight() <= preview.Height();
            const bool bScaled = preview.ScalePixels(8, 6) && preview.GetRgba().size() == 8u * 6u * 4u;
            if (!bSized || !bScaled) {
                std::fprintf(stderr, "a decoded preview does not have the pixels it says\n");
                std::abort();
            }
        }
    }
    return 0;
}
