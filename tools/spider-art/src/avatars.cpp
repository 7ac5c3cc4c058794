#include "avatars.h"

#include <cmath>

#include "draw_util.h"
#include "faces.h"
#include "figures.h"
#include "suits.h"

namespace art {

namespace {

enum class Ears { None, Pointed, Round, Long, Floppy, Tufts, Small };

struct Animal {
  const char* name;
  Color backdrop, fur, muzzle, inner;
  Ears ears;
  int special;  // extra markings, see DrawAnimal
};

// Specials: 0 none, 1 panda patches, 2 raccoon mask, 3 fox cheeks, 4 owl, 5 penguin,
// 6 frog, 7 lion mane, 8 pig snout, 9 tiger stripes, 10 koala nose, 11 monkey face.
const Animal kAnimals[kAvatarCount] = {
    {"cat", {0.99, 0.85, 0.7, 1}, {0.95, 0.6, 0.25, 1}, {1, 0.93, 0.85, 1}, {1, 0.7, 0.7, 1}, Ears::Pointed, 0},
    {"fox", {0.75, 0.9, 0.8, 1}, {0.93, 0.43, 0.13, 1}, {1, 1, 1, 1}, {0.3, 0.2, 0.15, 1}, Ears::Pointed, 3},
    {"owl", {0.8, 0.85, 0.98, 1}, {0.55, 0.4, 0.3, 1}, {0.93, 0.85, 0.7, 1}, {0.4, 0.3, 0.22, 1}, Ears::Tufts, 4},
    {"bear", {0.98, 0.9, 0.6, 1}, {0.55, 0.36, 0.22, 1}, {0.85, 0.68, 0.5, 1}, {0.8, 0.55, 0.4, 1}, Ears::Round, 0},
    {"rabbit", {0.98, 0.8, 0.85, 1}, {0.94, 0.94, 0.94, 1}, {1, 1, 1, 1}, {1, 0.72, 0.78, 1}, Ears::Long, 0},
    {"panda", {0.75, 0.92, 0.75, 1}, {0.97, 0.97, 0.97, 1}, {1, 1, 1, 1}, {0.15, 0.15, 0.15, 1}, Ears::Round, 1},
    {"penguin", {0.7, 0.88, 0.98, 1}, {0.17, 0.2, 0.28, 1}, {1, 1, 1, 1}, {1, 0.65, 0.1, 1}, Ears::None, 5},
    {"frog", {0.98, 0.95, 0.7, 1}, {0.4, 0.75, 0.3, 1}, {0.7, 0.9, 0.55, 1}, {0.9, 0.4, 0.4, 1}, Ears::None, 6},
    {"lion", {0.8, 0.92, 0.98, 1}, {0.98, 0.75, 0.35, 1}, {1, 0.92, 0.75, 1}, {0.75, 0.42, 0.15, 1}, Ears::Small, 7},
    {"koala", {0.85, 0.95, 0.85, 1}, {0.62, 0.64, 0.68, 1}, {0.85, 0.86, 0.88, 1}, {0.95, 0.85, 0.88, 1}, Ears::Round, 10},
    {"raccoon", {0.95, 0.85, 0.98, 1}, {0.6, 0.6, 0.62, 1}, {0.95, 0.95, 0.95, 1}, {0.2, 0.2, 0.22, 1}, Ears::Pointed, 2},
    {"mouse", {0.98, 0.88, 0.75, 1}, {0.7, 0.7, 0.75, 1}, {0.9, 0.9, 0.92, 1}, {1, 0.75, 0.8, 1}, Ears::Round, 0},
    {"pig", {0.8, 0.95, 0.9, 1}, {1, 0.75, 0.78, 1}, {1, 0.62, 0.68, 1}, {0.95, 0.55, 0.6, 1}, Ears::Pointed, 8},
    {"tiger", {0.85, 0.95, 0.7, 1}, {1, 0.6, 0.15, 1}, {1, 0.97, 0.92, 1}, {0.2, 0.15, 0.1, 1}, Ears::Small, 9},
    {"dog", {0.75, 0.85, 0.98, 1}, {0.85, 0.65, 0.45, 1}, {1, 0.95, 0.88, 1}, {0.45, 0.3, 0.2, 1}, Ears::Floppy, 0},
    {"monkey", {0.98, 0.92, 0.65, 1}, {0.5, 0.33, 0.22, 1}, {0.95, 0.8, 0.65, 1}, {0.95, 0.8, 0.65, 1}, Ears::Round, 11},
};

const Color kInk{0.14, 0.12, 0.12, 1};

void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void Fill(cairo_t* cr, Color c) {
  SetColor(cr, c);
  cairo_fill(cr);
}

void Eyes(cairo_t* cr, double y, double dx, double r) {
  for (int side = -1; side <= 1; side += 2) {
    Ellipse(cr, 96 + side * dx, y, r, r * 1.2);
    Fill(cr, kInk);
    cairo_arc(cr, 96 + side * dx - r * 0.3, y - r * 0.4, r * 0.35, 0, 2 * M_PI);
    Fill(cr, {1, 1, 1, 1});
  }
}

void Ears(cairo_t* cr, const Animal& a) {
  for (int side = -1; side <= 1; side += 2) {
    const double x = 96 + side * 40;
    switch (a.ears) {
      case Ears::Pointed:
        cairo_move_to(cr, x - side * 22, 62);
        cairo_line_to(cr, x + side * 8, 22);
        cairo_line_to(cr, x + side * 18, 74);
        cairo_close_path(cr);
        Fill(cr, a.fur);
        cairo_move_to(cr, x - side * 10, 62);
        cairo_line_to(cr, x + side * 6, 36);
        cairo_line_to(cr, x + side * 10, 66);
        cairo_close_path(cr);
        Fill(cr, a.special == 2 || a.special == 3 ? kInk : a.inner);
        break;
      case Ears::Round:
      case Ears::Small: {
        const double r = a.ears == Ears::Small ? 13 : (a.special == 10 ? 26 : 20);
        cairo_arc(cr, x + side * 4, 50, r, 0, 2 * M_PI);
        Fill(cr, a.special == 1 ? kInk : a.fur);
        cairo_arc(cr, x + side * 4, 50, r * 0.55, 0, 2 * M_PI);
        Fill(cr, a.special == 1 ? Color{0.3, 0.3, 0.3, 1} : a.inner);
        break;
      }
      case Ears::Long:
        Ellipse(cr, 96 + side * 20, 30, 12, 34);
        Fill(cr, a.fur);
        Ellipse(cr, 96 + side * 20, 32, 6, 26);
        Fill(cr, a.inner);
        break;
      case Ears::Floppy:
        cairo_save(cr);
        cairo_translate(cr, x + side * 10, 80);
        cairo_rotate(cr, side * 0.35);
        Ellipse(cr, 0, 0, 14, 32);
        cairo_restore(cr);
        Fill(cr, a.inner);
        break;
      case Ears::Tufts:
        cairo_move_to(cr, x - side * 14, 60);
        cairo_line_to(cr, x + side * 10, 32);
        cairo_line_to(cr, x + side * 14, 66);
        cairo_close_path(cr);
        Fill(cr, a.fur);
        break;
      case Ears::None: break;
    }
  }
}

void DrawAnimal(cairo_t* cr, const Animal& a) {
  cairo_arc(cr, 96, 96, 94, 0, 2 * M_PI);
  Fill(cr, a.backdrop);
  cairo_save(cr);
  cairo_arc(cr, 96, 96, 94, 0, 2 * M_PI);
  cairo_clip(cr);
  // Shoulders at the bottom, so each avatar is a portrait rather than a sticker.
  Ellipse(cr, 96, 200, 70, 44);
  Fill(cr, Darker(a.fur, 0.12));
  if (a.special == 7) {
    for (int i = 0; i < 14; ++i) {
      const double ang = i * 2 * M_PI / 14;
      cairo_arc(cr, 96 + 56 * std::cos(ang), 104 + 56 * std::sin(ang), 22, 0, 2 * M_PI);
      Fill(cr, a.inner);
    }
  }
  Ears(cr, a);
  const double headRy = a.special == 6 ? 50 : 58;
  Ellipse(cr, 96, 104, a.special == 6 ? 66 : 60, headRy);
  Fill(cr, a.fur);

  switch (a.special) {
    case 1:  // panda
      for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, 96 + side * 22, 98);
        cairo_rotate(cr, side * -0.5);
        Ellipse(cr, 0, 0, 13, 17);
        cairo_restore(cr);
        Fill(cr, kInk);
      }
      break;
    case 2:  // raccoon mask
      cairo_move_to(cr, 40, 96);
      cairo_curve_to(cr, 60, 80, 80, 86, 96, 96);
      cairo_curve_to(cr, 112, 86, 132, 80, 152, 96);
      cairo_curve_to(cr, 140, 112, 112, 112, 96, 104);
      cairo_curve_to(cr, 80, 112, 52, 112, 40, 96);
      Fill(cr, Color{0.25, 0.25, 0.27, 1});
      break;
    case 3:  // fox cheeks
      cairo_move_to(cr, 36, 100);
      cairo_curve_to(cr, 56, 110, 80, 112, 96, 150);
      cairo_curve_to(cr, 112, 112, 136, 110, 156, 100);
      cairo_curve_to(cr, 150, 140, 120, 162, 96, 162);
      cairo_curve_to(cr, 72, 162, 42, 140, 36, 100);
      Fill(cr, a.muzzle);
      break;
    case 4:  // owl face discs
      for (int side = -1; side <= 1; side += 2) {
        cairo_arc(cr, 96 + side * 24, 98, 24, 0, 2 * M_PI);
        Fill(cr, a.muzzle);
      }
      break;
    case 5:  // penguin
      cairo_move_to(cr, 96, 78);
      cairo_curve_to(cr, 80, 58, 46, 72, 48, 108);
      cairo_curve_to(cr, 50, 146, 80, 160, 96, 160);
      cairo_curve_to(cr, 112, 160, 142, 146, 144, 108);
      cairo_curve_to(cr, 146, 72, 112, 58, 96, 78);
      Fill(cr, a.muzzle);
      break;
    case 9:  // tiger stripes
      cairo_set_line_width(cr, 6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      SetColor(cr, a.inner);
      for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 3; ++i) {
          cairo_move_to(cr, 96 + side * 58, 92 + i * 14);
          cairo_line_to(cr, 96 + side * 42, 96 + i * 12);
        }
      }
      cairo_move_to(cr, 88, 52);
      cairo_line_to(cr, 92, 66);
      cairo_move_to(cr, 104, 52);
      cairo_line_to(cr, 100, 66);
      cairo_stroke(cr);
      break;
    case 11:  // monkey face
      Ellipse(cr, 80, 96, 22, 24);
      Ellipse(cr, 112, 96, 22, 24);
      Ellipse(cr, 96, 128, 36, 26);
      Fill(cr, a.muzzle);
      break;
    default: break;
  }

  if (a.special == 6) {  // frog: eyes on top, wide smile
    for (int side = -1; side <= 1; side += 2) {
      cairo_arc(cr, 96 + side * 30, 62, 22, 0, 2 * M_PI);
      Fill(cr, a.fur);
      cairo_arc(cr, 96 + side * 30, 62, 15, 0, 2 * M_PI);
      Fill(cr, {1, 1, 1, 1});
      cairo_arc(cr, 96 + side * 30, 64, 8, 0, 2 * M_PI);
      Fill(cr, kInk);
    }
    cairo_arc(cr, 96, 104, 36, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_line_width(cr, 5);
    SetColor(cr, kInk);
    cairo_stroke(cr);
  } else if (a.special == 4) {
    for (int side = -1; side <= 1; side += 2) {
      cairo_arc(cr, 96 + side * 24, 98, 13, 0, 2 * M_PI);
      Fill(cr, {1, 1, 1, 1});
      cairo_arc(cr, 96 + side * 24, 99, 8, 0, 2 * M_PI);
      Fill(cr, kInk);
      cairo_arc(cr, 96 + side * 24 - 3, 95, 3, 0, 2 * M_PI);
      Fill(cr, {1, 1, 1, 1});
    }
    cairo_move_to(cr, 88, 116);
    cairo_line_to(cr, 104, 116);
    cairo_line_to(cr, 96, 132);
    cairo_close_path(cr);
    Fill(cr, {1, 0.7, 0.15, 1});
  } else if (a.special == 5) {
    Eyes(cr, 102, 20, 7);
    cairo_move_to(cr, 84, 120);
    cairo_line_to(cr, 108, 120);
    cairo_line_to(cr, 96, 136);
    cairo_close_path(cr);
    Fill(cr, a.inner);
  } else {
    // Muzzle, eyes, nose and mouth.
    if (a.special != 3 && a.special != 11) {
      Ellipse(cr, 96, a.special == 8 ? 126 : 130, a.special == 8 ? 24 : 30,
              a.special == 8 ? 17 : 24);
      Fill(cr, a.muzzle);
    }
    Eyes(cr, 100, 24, a.special == 1 || a.special == 2 ? 7 : 8);
    if (a.special == 8) {
      for (int side = -1; side <= 1; side += 2) {
        Ellipse(cr, 96 + side * 8, 126, 4, 6);
        Fill(cr, Darker(a.muzzle, 0.35));
      }
    } else if (a.special == 10) {
      Ellipse(cr, 96, 122, 13, 17);
      Fill(cr, Color{0.25, 0.25, 0.3, 1});
    } else {
      cairo_move_to(cr, 86, 118);
      cairo_curve_to(cr, 86, 112, 106, 112, 106, 118);
      cairo_curve_to(cr, 106, 124, 100, 128, 96, 128);
      cairo_curve_to(cr, 92, 128, 86, 124, 86, 118);
      Fill(cr, a.special == 0 && a.ears == Ears::Long ? a.inner : kInk);
    }
    if (a.special != 8 && a.special != 10) {
      cairo_move_to(cr, 96, 128);
      cairo_line_to(cr, 96, 136);
      cairo_arc(cr, 88, 136, 8, 0, M_PI * 0.9);
      cairo_move_to(cr, 96, 136);
      cairo_arc_negative(cr, 104, 136, 8, M_PI, M_PI * 0.1);
      cairo_set_line_width(cr, 3.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      SetColor(cr, kInk);
      cairo_stroke(cr);
    }
  }
  // Rosy cheeks.
  for (int side = -1; side <= 1; side += 2) {
    cairo_arc(cr, 96 + side * 40, 122, 8, 0, 2 * M_PI);
    Fill(cr, {1, 0.45, 0.45, 0.25});
  }
  cairo_restore(cr);
  cairo_arc(cr, 96, 96, 92, 0, 2 * M_PI);
  cairo_set_line_width(cr, 4);
  SetColor(cr, {1, 1, 1, 0.9});
  cairo_stroke(cr);
}

void AppIcon(cairo_t* cr, double s, const Recipes& r) {
  cairo_save(cr);
  cairo_scale(cr, s / 512, s / 512);
  RoundedRect(cr, 16, 16, 480, 480, 104);
  cairo_pattern_t* g = cairo_pattern_create_radial(256, 200, 20, 256, 256, 360);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.22, 0.6, 0.36);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.28, 0.16);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  RoundedRect(cr, 28, 28, 456, 456, 94);
  cairo_set_line_width(cr, 4);
  SetColor(cr, {1, 1, 1, 0.15});
  cairo_stroke(cr);
  // Tiny sizes keep one bold spade; the fan and the spider would turn to mush.
  if (s <= 32) {
    SuitPath(cr, Suit::Spade, 256, 262, 330);
    SetColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  // A fan of three cards: King, Queen and Ace of spades.
  if (!r.faceSets.empty()) {
    const FaceSetRecipe& set = r.faceSets.front();
    const int cards[3] = {44, 48, 0};
    const double angles[3] = {-0.32, 0.0, 0.32};
    for (int i = 0; i < 3; ++i) {
      cairo_save(cr);
      cairo_translate(cr, 256, 430);
      cairo_rotate(cr, angles[i]);
      const double cw = 190, ch = cw * r.cardHeight / r.cardWidth;
      cairo_translate(cr, -cw / 2, -ch - 40);
      SoftRect(cr, 0, 6, cw, ch, cw * 0.06, 14, {0, 0, 0, 0.45});
      cairo_scale(cr, cw / r.cardWidth, cw / r.cardWidth);
      DrawFace(cr, set, cards[i], r.cardWidth, r.cardHeight);
      cairo_restore(cr);
    }
  }
  if (s < 100) {
    cairo_restore(cr);
    return;
  }
  // The spider hangs over the corner on its thread.
  cairo_save(cr);
  cairo_translate(cr, 330, -40);
  DrawSpider(cr, 200, -1);
  cairo_restore(cr);
  cairo_restore(cr);
}

}  // namespace

void AddAvatars(std::vector<Picture>& out) {
  for (int i = 0; i < kAvatarCount; ++i) {
    out.push_back({"avatars", "avatar" + std::to_string(i), 192, 192,
                   [i](cairo_t* cr) { DrawAnimal(cr, kAnimals[i]); }});
  }
}

void AddAppIcon(std::vector<Picture>& out, const Recipes& recipes) {
  out.push_back({"icon", "app_icon", 512, 512,
                 [recipes](cairo_t* cr) { AppIcon(cr, 512, recipes); }});
  // Small desktop sizes are drawn, not scaled down, so they stay sharp.
  for (int size : {16, 32, 48, 64, 128, 256}) {
    out.push_back({"icon", "app_icon_" + std::to_string(size), static_cast<double>(size),
                   static_cast<double>(size),
                   [recipes, size](cairo_t* cr) { AppIcon(cr, size, recipes); }});
  }
}

}  // namespace art
