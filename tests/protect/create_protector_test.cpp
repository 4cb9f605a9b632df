// SPDX-License-Identifier: MIT
#include "protector.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <type_traits>

static_assert(std::has_virtual_destructor_v<CProtector>, "providers are deleted through the interface");
static_assert(std::is_abstract_v<CProtector>);

TEST(CreateProtector, NoProviderForUnprotectedOrUnknownModes) {
    for (int nMode : {0, 5, 6, -1, 127, 128, 255, INT_MIN, INT_MAX}) {
        std::unique_ptr<CProtector> pProvider(CreateProtector(nMode));
        EXPECT_EQ(pProvider, nullptr) << nMode;
    }
}
