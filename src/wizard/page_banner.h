// SPDX-License-Identifier: MIT
// The caption banner settings every page uses.
#pragma once

class CCaptionBanner;

// Verdana, 14 pixels, bold, in the button-face colour (in the text colour where the face is the darker).
void SetupPageBanner(CCaptionBanner* pBanner);
