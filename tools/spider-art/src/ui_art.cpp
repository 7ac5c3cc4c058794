#include "ui_art.h"

#include <cmath>

#include "draw_util.h"

namespace art {

void AddUiArt(std::vector<Picture>& out, const Recipes& r) {
  const double w = r.cardWidth, h = r.cardHeight;
  const double m = 10;
  // Drawn under every card: a soft shadow a little below the card, margin m all round.
  out.push_back({"ui", "card_shadow", w + 2 * m, h + 2 * m, [w, h, m](cairo_t* cr) {
                   SoftRect(cr, m, m + 2, w, h, 0.06 * w, 7, {0, 0, 0, 0.55});
                 }});
}

}  // namespace art
