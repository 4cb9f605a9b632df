// SPDX-License-Identifier: MIT
// The numbers of the progress lines on a terminal: counts and rates in short form, and times left.
#pragma once

#include <string>

// "1234567" as "1.23 M", "15000" as "15.0 k"; below 10,000 the number itself, then a blank.
std::string ShortNumber(double fValue);
// Seconds as "H:MM:SS", or "Nd HH:MM:SS" from a day on, or "centuries".
std::string DurationText(double fSeconds);
