// SPDX-License-Identifier: MIT
// What assistive technology sees of the self-drawn widgets: the program installs their accessible
// interfaces once, before it shows any of them. The widgets themselves know nothing of them.
#pragma once

// Installs the accessible interfaces of CIconButton and CLinkLabel; a second call does nothing.
void InstallAccessibleWidgets();
