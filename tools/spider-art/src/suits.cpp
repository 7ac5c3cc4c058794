/*
 * Holds the four suit shapes as curves in a unit box and places them on a card or icon at a chosen
 * size. SuitPath sets up the position, turn and scale, then calls the matching shape function,
 * which only adds to the path. Filling or stroking is left to the caller, who can therefore paint
 * the same shape in different ways.
 */
#include "suits.h"

#include <cmath>
#include <stdexcept>

namespace art {

Suit ParseSuit(const std::string& name) {
  if (name == "spade") return Suit::Spade;
  if (name == "diamond") return Suit::Diamond;
  if (name == "heart") return Suit::Heart;
  if (name == "club") return Suit::Club;
  throw std::invalid_argument("unknown suit \"" + name + "\"");
}

// The factors match the extents of the curves below: the heart reaches 0.52 to each side, hence
// 1.04, and the diamond 0.39, hence 0.78.
double SuitWidth(Suit suit, double size) {
  switch (suit) {
    case Suit::Diamond: return size * 0.78;
    case Suit::Club: return size * 1.0;
    case Suit::Heart: return size * 1.04;
    case Suit::Spade: return size * 0.92;
  }
  // Reached only for a value outside the four enumerators.
  return size;
}

namespace {

// Shapes are written in a unit box, x and y in [-0.5, 0.5], y down.
void HeartUnit(cairo_t* cr) {
  cairo_move_to(cr, 0, 0.5);
  cairo_curve_to(cr, -0.08, 0.36, -0.52, 0.14, -0.52, -0.16);
  cairo_curve_to(cr, -0.52, -0.38, -0.37, -0.47, -0.25, -0.47);
  cairo_curve_to(cr, -0.11, -0.47, -0.03, -0.39, 0, -0.28);
  cairo_curve_to(cr, 0.03, -0.39, 0.11, -0.47, 0.25, -0.47);
  cairo_curve_to(cr, 0.37, -0.47, 0.52, -0.38, 0.52, -0.16);
  cairo_curve_to(cr, 0.52, 0.14, 0.08, 0.36, 0, 0.5);
  cairo_close_path(cr);
}

void SpadeUnit(cairo_t* cr) {
  cairo_move_to(cr, 0, -0.5);
  cairo_curve_to(cr, 0.08, -0.36, 0.46, -0.14, 0.46, 0.1);
  cairo_curve_to(cr, 0.46, 0.28, 0.33, 0.37, 0.22, 0.37);
  cairo_curve_to(cr, 0.12, 0.37, 0.05, 0.32, 0.025, 0.25);
  cairo_curve_to(cr, 0.04, 0.38, 0.1, 0.46, 0.2, 0.5);
  cairo_line_to(cr, -0.2, 0.5);
  cairo_curve_to(cr, -0.1, 0.46, -0.04, 0.38, -0.025, 0.25);
  cairo_curve_to(cr, -0.05, 0.32, -0.12, 0.37, -0.22, 0.37);
  cairo_curve_to(cr, -0.33, 0.37, -0.46, 0.28, -0.46, 0.1);
  cairo_curve_to(cr, -0.46, -0.14, -0.08, -0.36, 0, -0.5);
  cairo_close_path(cr);
}

void DiamondUnit(cairo_t* cr) {
  cairo_move_to(cr, 0, -0.5);
  cairo_curve_to(cr, 0.1, -0.32, 0.24, -0.15, 0.39, 0);
  cairo_curve_to(cr, 0.24, 0.15, 0.1, 0.32, 0, 0.5);
  cairo_curve_to(cr, -0.1, 0.32, -0.24, 0.15, -0.39, 0);
  cairo_curve_to(cr, -0.24, -0.15, -0.1, -0.32, 0, -0.5);
  cairo_close_path(cr);
}

void ClubUnit(cairo_t* cr) {
  const double r = 0.215;
  // Starts a separate piece, since cairo_arc would otherwise draw a line from the current point to
  // the start of the circle.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, -0.285, r, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, -0.285, 0.075, r, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.285, 0.075, r, 0, 2 * M_PI);
  // The centre fills the gap between the three leaves.
  cairo_move_to(cr, 0, -0.2);
  // Leaves, centre and stem run the same way round, so Cairo's default winding rule fills their
  // overlaps. Reversing one could open holes, and a stroke would show the inner edges.
  cairo_line_to(cr, 0.2, 0.08);
  cairo_line_to(cr, 0, 0.2);
  cairo_line_to(cr, -0.2, 0.08);
  cairo_close_path(cr);
  cairo_move_to(cr, 0.03, 0.05);
  cairo_curve_to(cr, 0.04, 0.3, 0.1, 0.44, 0.2, 0.5);
  cairo_line_to(cr, -0.2, 0.5);
  cairo_curve_to(cr, -0.1, 0.44, -0.04, 0.3, -0.03, 0.05);
  cairo_close_path(cr);
}

}  // namespace

// Size must not be zero, because Cairo rejects a matrix that cannot be inverted and puts the
// context into an error state.
void SuitPath(cairo_t* cr, Suit suit, double cx, double cy, double size, bool flipped) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  if (flipped) cairo_rotate(cr, M_PI);
  cairo_scale(cr, size, size);
  switch (suit) {
    case Suit::Heart: HeartUnit(cr); break;
    case Suit::Spade: SpadeUnit(cr); break;
    case Suit::Diamond: DiamondUnit(cr); break;
    case Suit::Club: ClubUnit(cr); break;
  }
  // Path points are transformed as they are added, and the path is not part of the saved state.
  // The outline thus stays in place, while a later stroke uses the caller's line width unscaled.
  cairo_restore(cr);
}

}  // namespace art
