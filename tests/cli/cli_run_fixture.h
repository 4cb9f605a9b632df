// SPDX-License-Identifier: MIT
// Shared set-up of the unquelm-cli run tests: carriers made from the test image in a temporary folder.
#pragma once

#include "payload_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

class CliRunTest : public testing::Test {
protected:
    static CPayloadWriter Writer() { return CPayloadWriter::FromImageFile(TestDataPath("image.png")); }
    std::string Carrier(const CPayloadWriter& writer) {
        writer.WriteTo(m_dir.File("c.png"));
        return m_dir.File("c.png");
    }
    std::string Out(const std::string& strName = {}) const { return m_dir.File("out") + "/" + strName; }

    CTempDir m_dir;
};
