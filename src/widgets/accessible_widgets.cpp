// SPDX-License-Identifier: MIT
#include "accessible_widgets.h"

#include "accessible_icon_button.h"
#include "accessible_link_label.h"

// Each install step guards itself with a once-only static, so repeated calls register nothing new.
void InstallAccessibleWidgets() {
    CAccessibleIconButton::InstallFactory();
    CAccessibleLinkLabel::InstallFactory();
}
