// The caption banner settings every page uses.
#pragma once

class CCaptionBanner;

// Verdana, 14 pixels, bold, in the button-face colour.
void SetupPageBanner(CCaptionBanner* pBanner);
