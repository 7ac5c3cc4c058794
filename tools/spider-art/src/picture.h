#pragma once

// One picture the tool draws: where it goes, its size in canvas units and how to draw it.

#include <cairo.h>

#include <functional>
#include <string>

namespace art {

struct Picture {
  std::string group;  // sub-folder, e.g. "faces/0", "backs", "ui"
  std::string name;   // file stem, e.g. "51", "back3", "coin"
  double width = 0;
  double height = 0;
  std::function<void(cairo_t*)> draw;  // draws in canvas units on a cleared surface
  bool svg = false;  // also written as a scalable SVG, one unit a pixel
};

}  // namespace art
