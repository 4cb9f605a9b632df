// SPDX-License-Identifier: MIT
// Shared set-up of the unquelm-cli stream tests: carriers, clear or protected, in a temporary folder,
// under an English locale.
#pragma once

#include "payload_writer.h"
#include "protector.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CliStreamsTest : public testing::Test {
protected:
    std::string Carrier(const std::string& strName, int nMode = 0) {
        std::unique_ptr<CProtector> pProtector(CreateProtector(nMode));
        CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
        writer.SetMode(static_cast<uint8_t>(nMode)).AddFile("a.txt", "alpha").AddFile("b.txt", "beta");
        if (pProtector)
            writer.SetProtector(pProtector.get(), "pw");
        writer.WriteTo(m_dir.File(strName));
        return m_dir.File(strName);
    }

    CTempDir m_dir;
    CScopedEnv m_lang{"LANG", "en_US.UTF-8"};
};
