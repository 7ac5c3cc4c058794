/*
 * Draws pictures through Cairo into PNG files, and SVG files where asked, then builds labelled
 * contact sheets from those PNGs. RenderAll makes one job per picture and scale and lets worker
 * threads take them from a shared atomic counter; SVGs follow on the calling thread once the
 * workers have joined. WriteContactSheets reads the PNGs back from disk, so it must run after
 * RenderAll and with the same output folder. A failed write ends in std::runtime_error, while a
 * PNG that cannot be read back only leaves its thumbnail blank.
 */
#include "render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <cairo-svg.h>

#include "draw_util.h"

namespace art {

namespace fs = std::filesystem;

// Halves round away from zero, so 12.5 units give 13 pixels at scale 1 and 25 at scale 2: the
// larger file need not be exactly twice the smaller. The floor of 1 keeps a tiny picture from
// getting an empty surface.
int PixelSize(double units, int scale) {
  return std::max(1, static_cast<int>(std::lround(units * scale)));
}

namespace {

// Runs on several threads at once, and two scales of one picture may be drawn at the same time, so
// a picture's draw function must not change shared state.
RenderedFile RenderOne(const Picture& pic, int scale, const std::string& outDir) {
  RenderedFile f;
  f.scale = scale;
  f.pixelWidth = PixelSize(pic.width, scale);
  f.pixelHeight = PixelSize(pic.height, scale);
  f.path = std::to_string(scale) + "x/" + pic.group + "/" + pic.name + ".png";
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.pixelWidth, f.pixelHeight);
  cairo_t* cr = cairo_create(surface);
  // The picture fills its pixel grid exactly, even where rounding made it a little larger.
  cairo_scale(cr, f.pixelWidth / pic.width, f.pixelHeight / pic.height);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  pic.draw(cr);
  // Cairo keeps the first error of a context, so one check after drawing covers every call made in
  // draw. It has to be read before the context is destroyed.
  const cairo_status_t drawStatus = cairo_status(cr);
  cairo_destroy(cr);
  const fs::path target = fs::path(outDir) / f.path;
  // A folder that cannot be created is not reported here; the PNG write below then fails and names
  // the target.
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  // A failed drawing skips the write, so its own error is reported and no half-drawn PNG is left
  // behind.
  const cairo_status_t writeStatus =
      drawStatus == CAIRO_STATUS_SUCCESS ? cairo_surface_write_to_png(surface, target.c_str())
                                         : drawStatus;
  cairo_surface_destroy(surface);
  if (writeStatus != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(target.string() + ": " + cairo_status_to_string(writeStatus));
  }
  return f;
}

std::string RenderSvg(const Picture& pic, const std::string& outDir) {
  const std::string path = "svg/" + pic.group + "/" + pic.name + ".svg";
  const fs::path target = fs::path(outDir) / path;
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  cairo_surface_t* surface = cairo_svg_surface_create(target.c_str(), pic.width, pic.height);
  // Pixels, not points: desktops size a scalable icon by its width and height.
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  pic.draw(cr);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing flushes the rest of the SVG to disk, so write errors may show in the surface status
  // only after this call.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(target.string() + ": " + cairo_status_to_string(status));
  }
  return path;
}

}  // namespace

std::vector<RenderedPicture> RenderAll(const std::vector<Picture>& pictures,
                                       const RenderOptions& options) {
  std::vector<RenderedPicture> out(pictures.size());
  struct Job {
    size_t picture;
    int scale;
  };
  std::vector<Job> jobs;
  for (size_t i = 0; i < pictures.size(); ++i) {
    out[i] = {pictures[i].group, pictures[i].name, pictures[i].width, pictures[i].height, {}, {}};
    // The slots exist before any thread starts, so each worker fills its own element without a
    // lock and the vectors never reallocate under it.
    out[i].files.resize(options.scales.size());
    for (int s : options.scales) jobs.push_back({i, s});
  }
  // Big pictures first, so one large background does not finish last on its own.
  std::stable_sort(jobs.begin(), jobs.end(), [&](const Job& a, const Job& b) {
    // Compares pixel areas: a 100x140 card at scale 2 counts 56000 and goes ahead of a 200x200
    // picture at scale 1 with 40000.
    return pictures[a.picture].width * pictures[a.picture].height * a.scale * a.scale >
           pictures[b.picture].width * pictures[b.picture].height * b.scale * b.scale;
  });
  std::atomic<size_t> next{0};
  std::mutex errorLock;
  std::string firstError;
  auto worker = [&] {
    for (size_t j = next++; j < jobs.size(); j = next++) {
      const Job& job = jobs[j];
      try {
        RenderedFile f = RenderOne(pictures[job.picture], job.scale, options.outDir);
        // Finds the slot by scale value, so files follow the order of options.scales, whatever
        // order the jobs finish in. The scales must be distinct, as a repeated one resolves to the
        // first slot.
        const auto slot = std::find(options.scales.begin(), options.scales.end(), job.scale) -
                          options.scales.begin();
        out[job.picture].files[slot] = f;
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(errorLock);
        // An exception leaving a thread would end the program, so the first message is kept for
        // the caller while the remaining jobs still run.
        if (firstError.empty()) firstError = e.what();
      }
    }
  };
  std::vector<std::thread> threads;
  const unsigned count = std::max(1u, options.jobs);
  for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  // Thrown only after the joins, because destroying a thread that is still joinable terminates the
  // program.
  if (!firstError.empty()) throw std::runtime_error(firstError);
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (pictures[i].svg) out[i].svgPath = RenderSvg(pictures[i], options.outDir);
  }
  return out;
}

namespace {

// Borrows its picture from the vector given to WriteContactSheets, which must outlive the layout.
struct Cell {
  const RenderedPicture* picture;
  double x, y, w, h;  // thumbnail box on the sheet
};

// A face set is laid out with one suit per row and one rank per column; everything else
// flows left to right in rows, each thumbnail at its own size (large pictures shrunk).
std::vector<Cell> LayOut(const std::vector<const RenderedPicture*>& items, double zoom,
                         double& sheetW, double& sheetH) {
  std::vector<Cell> cells;
  const double pad = 12, label = 16, top = 40;
  // Exactly 52 items are taken as a face set. They must come rank by rank with four suits each:
  // item 5 lands in column 1, row 1, and item 51 in column 12, row 3.
  if (items.size() == 52) {
    const double w = items[0]->width * zoom, h = items[0]->height * zoom;
    for (size_t i = 0; i < 52; ++i) {
      const size_t col = i / 4, row = i % 4;
      cells.push_back({items[i], pad + col * (w + pad), top + row * (h + pad + label), w, h});
    }
    sheetW = pad + 13 * (w + pad);
    sheetH = top + 4 * (h + pad + label);
    return cells;
  }
  const double maxRow = 1400 * zoom;
  double x = pad, y = top, rowH = 0;
  sheetW = 0;
  for (const auto* p : items) {
    // The longer side is held to 240 units before zoom: 1000x500 shrinks to 240x120, while 100x140
    // keeps its size.
    const double s = zoom * std::min(1.0, 240.0 / std::max(p->width, p->height));
    // At least 60 units are reserved across so the name below has room; the cell itself keeps the
    // true thumbnail width.
    const double w = std::max(p->width * s, 60.0), h = p->height * s;
    // The x > pad test keeps a picture wider than the row limit from leaving an empty row above
    // it.
    if (x + w + pad > maxRow && x > pad) {
      x = pad;
      y += rowH + pad + label;
      rowH = 0;
    }
    cells.push_back({p, x, y, p->width * s, h});
    x += w + pad;
    rowH = std::max(rowH, h);
    sheetW = std::max(sheetW, x);
  }
  sheetH = y + rowH + pad + label;
  return cells;
}

cairo_surface_t* SheetFor(const std::vector<const RenderedPicture*>& items,
                          const std::string& outDir, const std::string& title, double zoom) {
  double sheetW = 0, sheetH = 0;
  const std::vector<Cell> cells = LayOut(items, zoom, sheetW, sheetH);
  const int width = static_cast<int>(std::ceil(std::max(sheetW, 300.0)));
  const int height = static_cast<int>(std::ceil(sheetH));
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.23, 0.26, 0.28);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 18);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  cairo_move_to(cr, 12, 28);
  cairo_show_text(cr, title.c_str());
  cairo_set_font_size(cr, 10);
  for (const Cell& c : cells) {
    const RenderedPicture& p = *c.picture;
    // Takes the last scale, which is the largest only when the scales are listed in ascending
    // order, as the default is.
    const fs::path file = fs::path(outDir) / p.files.back().path;
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
      cairo_save(cr);
      cairo_translate(cr, c.x, c.y);
      // Divides by the file's real pixel size, so a 200 pixel wide PNG in a 100 unit cell is
      // scaled by 0.5.
      cairo_scale(cr, c.w / cairo_image_surface_get_width(img),
                  c.h / cairo_image_surface_get_height(img));
      cairo_set_source_surface(cr, img, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_surface_destroy(img);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, c.x, c.y + c.h + 12);
    cairo_show_text(cr, p.name.c_str());
  }
  cairo_destroy(cr);
  return sheet;
}

}  // namespace

std::vector<std::string> WriteContactSheets(const std::vector<RenderedPicture>& pictures,
                                            const std::string& outDir, double zoom) {
  std::map<std::string, std::vector<const RenderedPicture*>> families;
  // The map sorts its keys, so this list keeps the groups in the order they first appear.
  std::vector<std::string> order;
  for (const auto& p : pictures) {
    if (p.files.empty()) continue;
    const std::string& f = p.group;  // one sheet per folder
    if (!families.count(f)) order.push_back(f);
    families[f].push_back(&p);
  }
  std::vector<std::string> written;
  std::vector<cairo_surface_t*> sheets;
  fs::create_directories(fs::path(outDir) / "contact");
  for (const auto& f : order) {
    cairo_surface_t* sheet = SheetFor(families[f], outDir, f, zoom);
    std::string name = f;
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string rel = "contact/" + name + ".png";
    if (cairo_surface_write_to_png(sheet, (fs::path(outDir) / rel).c_str()) !=
        CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("cannot write " + rel);
    }
    written.push_back(rel);
    sheets.push_back(sheet);
  }
  // All sheets stacked, so a person sees the whole set at once.
  int width = 0, height = 0;
  for (auto* s : sheets) {
    width = std::max(width, cairo_image_surface_get_width(s));
    height += cairo_image_surface_get_height(s);
  }
  if (!sheets.empty()) {
    cairo_surface_t* all = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(all);
    cairo_set_source_rgb(cr, 0.23, 0.26, 0.28);
    cairo_paint(cr);
    double y = 0;
    for (auto* s : sheets) {
      cairo_set_source_surface(cr, s, 0, y);
      // A surface source is transparent outside its own bounds, so painting the whole canvas
      // leaves the sheets above untouched.
      cairo_paint(cr);
      y += cairo_image_surface_get_height(s);
    }
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(all, (fs::path(outDir) / "contact-sheet.png").c_str()) !=
        CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("cannot write contact-sheet.png");
    }
    cairo_surface_destroy(all);
    written.push_back("contact-sheet.png");
  }
  for (auto* s : sheets) cairo_surface_destroy(s);
  return written;
}

}  // namespace art
