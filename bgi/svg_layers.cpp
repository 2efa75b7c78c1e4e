// What a viewer shows at a pixel is decided by the last item that covers it whole and the items
// painted over that one; of these, two of different colours must keep their order, while items
// of one colour may change places (painting one colour over another of itself changes nothing,
// whatever the anti-aliased share of each). An item below the last whole cover of a pixel is
// not seen there at all; it need only stay below that cover if its colour is another.
//
// The items are looked at from the last to the first. Each pixel keeps the deepest layer of the
// items seen there and its colour, and the deepest layer of another colour; once an item covers
// the pixel whole, what lies below no longer changes it. An item goes one layer below every item
// of another colour above it at any of its pixels, so the layers of a busy picture stay few: a
// whole grid of cells, borders and dots needs three.
#include "bgi/svg_layers.h"

#include <algorithm>
#include <cstddef>

namespace {

struct pixel_layers {
  int deepest = -1;        // the deepest layer of the items seen at the pixel
  int deepest_color = -1;  // its colour
  int other = -1;          // the deepest layer of the items of any other colour
  bool covered = false;    // an item seen there covers it whole
};

// The deepest layer above the pixel of a colour other than color.
int deepest_other(const pixel_layers& p, int color) {
  return p.deepest_color != color ? p.deepest : p.other;
}

void add_layer(pixel_layers& p, int layer, int color) {
  if (p.deepest_color == color) {
    p.deepest = std::max(p.deepest, layer);
  } else if (layer > p.deepest) {
    p.other = p.deepest;
    p.deepest = layer;
    p.deepest_color = color;
  } else {
    p.other = std::max(p.other, layer);
  }
}

}  // namespace

std::vector<int> paint_layers(const std::vector<svg_item>& items, const std::vector<bool>& left_out,
                              int width, int height) {
  std::vector<pixel_layers> pixels(static_cast<size_t>(width) * height);
  std::vector<int> layers(items.size(), -1);
  for (size_t i = items.size(); i-- > 0;) {
    if (left_out[i]) continue;
    const svg_item& item = items[i];
    // Where the item is covered it is not seen, but it still goes below the cover.
    int layer = 0;
    bool seen = false;
    touch_pixels(item, width, height, [&](int x, int y, bool) {
      const pixel_layers& p = pixels[static_cast<size_t>(y) * width + x];
      layer = std::max(layer, deepest_other(p, item.color) + 1);
      seen = seen || !p.covered;
    });
    if (!seen) continue;
    layers[i] = layer;
    touch_pixels(item, width, height, [&](int x, int y, bool whole) {
      pixel_layers& p = pixels[static_cast<size_t>(y) * width + x];
      if (p.covered) return;
      add_layer(p, layer, item.color);
      p.covered = whole;
    });
  }
  return layers;
}
