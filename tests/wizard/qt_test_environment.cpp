// SPDX-License-Identifier: MIT
// One QApplication for the whole test program, made before the first test runs.
#include "unquelm_app.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char szName[] = "wizard_test";
        static char* argv[] = {szName, nullptr};
        m_pApp = std::make_unique<QApplication>(argc, argv);
        CUnQuelmApp::InstallPorts();
    }
    void TearDown() override { m_pApp.reset(); }

private:
    std::unique_ptr<QApplication> m_pApp;
};

[[maybe_unused]] ::testing::Environment* const g_pQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new CQtEnvironment);

} // namespace
