#pragma once
// Orders two JSON message texts by their integer member "ti", ascending. A text that does
// not parse sorts first (the result is true).
#include <string>

bool CompareTickIncSort(const std::string& a, const std::string& b);
