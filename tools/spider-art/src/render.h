#pragma once

// Draws the catalogue into PNG files, writes the index and the contact sheets.

#include <string>
#include <vector>

#include "picture.h"

namespace art {

struct RenderOptions {
  std::string outDir;
  std::vector<int> scales{1, 2};
  unsigned jobs = 1;
};

struct RenderedFile {
  int scale = 1;
  std::string path;  // relative to outDir
  int pixelWidth = 0;
  int pixelHeight = 0;
};

struct RenderedPicture {
  std::string group, name;
  double width = 0, height = 0;
  std::vector<RenderedFile> files;
  std::string svgPath;  // relative to outDir; empty when the picture has no SVG
};

// Pixel size of a picture at a scale: canvas units times the scale, rounded.
int PixelSize(double units, int scale);

// Throws std::runtime_error when a file cannot be written. Pictures marked svg are also
// written to svg/<group>/<name>.svg.
std::vector<RenderedPicture> RenderAll(const std::vector<Picture>& pictures,
                                       const RenderOptions& options);

// One sheet per group plus "contact-sheet.png" with all of them, drawn from the largest
// scale's files at `zoom` times the canvas size.
// Returns the sheets written, relative to outDir.
std::vector<std::string> WriteContactSheets(const std::vector<RenderedPicture>& pictures,
                                            const std::string& outDir, double zoom = 1);

}  // namespace art
