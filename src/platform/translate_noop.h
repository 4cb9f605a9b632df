// SPDX-License-Identifier: MIT
// Marks a user-visible text of the parts without Qt for the translation tools, which look for this name
// as they look for QT_TRANSLATE_NOOP; the text stays as it is. A front end with translations looks the
// text up in the named context where it shows it.
#pragma once

#define UQ_TRANSLATE_NOOP(context, text) text
