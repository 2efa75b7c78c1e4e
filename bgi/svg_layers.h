// The order in which the SVG picture paints its items, so that items of one colour can share an
// element and the picture stays the same.
//   paint_layers  for each item (those marked left_out aside), the layer it is painted in: the
//                 deepest layer first, and within a layer in any order; -1 for an item that
//                 nothing of shows, as later items cover all that it touches
#pragma once

#include <vector>

#include "bgi/svg_items.h"

std::vector<int> paint_layers(const std::vector<svg_item>& items, const std::vector<bool>& left_out,
                              int width, int height);
