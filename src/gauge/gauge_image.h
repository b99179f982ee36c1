// Loading a gauge image file into its 32-bit top-down pixels with the platform's image loader.
#pragma once

#include <string>

#include "gauge/gauge_model.h"

// False, changing nothing, when the image already holds pixels or the file cannot be loaded.
bool LoadGaugeImage(CGaugeImage& image, const std::wstring& path, float axisX, float axisY, bool alpha);
