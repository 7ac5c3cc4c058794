// spider-themes: turns the drawn art into the theme packages of the content server, their
// manifest, and the theme archive (packaged pictures, previews, packaged copies of the
// built-in theme).
#include <CLI/CLI.hpp>
#include <cairo.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <fstream>
#include <atomic>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "content/content_package.h"
#include "content/lzma_codec.h"
#include "content/package_builder.h"
#include "content/theme_names.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using spider::content::ContentPackage;
using spider::content::Hash128;
using spider::content::PackageAssetKind;
using spider::content::PackageEntry;
using spider::content::PackageManifest;
namespace PackageBuilder = spider::content::PackageBuilder;
namespace ThemeNames = spider::content::ThemeNames;

// Reads the drawn art and the theme table, packs the pictures into packages and writes them as a
// compressed server tree and one local archive. Run checks the input, then feeds each picture both
// to the archive and to a list of jobs. PublishAll serializes, hashes and compresses those jobs on
// a few threads, and only after all have succeeded does Run replace the server tree, then write
// the manifest, and last the archive. Errors travel as Failure or a standard exception up to main,
// which prints them and returns 1.
struct Failure {
  std::string why;
};

std::vector<uint8_t> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Failure{"cannot read " + file.string()};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::vector<uint8_t>& bytes) {
  // A bare file name has an empty parent path, so there is no folder to create.
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw Failure{"cannot write " + file.string()};
}

// ---- sprite sheets ----

struct Cell {
  std::vector<std::string> names;  // one picture may be a frame under several names
  fs::path file;
};

struct Sheet {
  std::vector<uint8_t> png;
  // Pixel positions in png, one line per name; cells with two names give two lines with the same
  // rectangle.
  std::string frames;  // "name x y w h" lines
};

// Cairo calls this repeatedly while encoding; closure is the byte vector, and the chunks are
// appended in the order they come.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Lays the pictures out row by row with a gap, so linear filtering never bleeds a
// neighbour's edge into a frame.
Sheet BuildSheet(const std::vector<Cell>& cells, int columns) {
  constexpr int kGap = 2;
  std::vector<cairo_surface_t*> pictures;
  int cellW = 0, cellH = 0;
  for (const Cell& cell : cells) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(cell.file.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      // Cairo surfaces are C objects without destructors, so those already loaded must be released
      // by hand before the throw.
      for (auto* p : pictures) cairo_surface_destroy(p);
      throw Failure{"not a PNG picture: " + cell.file.string()};
    }
    // All cells share the largest width and height; a smaller picture sits at the top left of its
    // cell and leaves the rest transparent.
    cellW = std::max(cellW, cairo_image_surface_get_width(s));
    cellH = std::max(cellH, cairo_image_surface_get_height(s));
    pictures.push_back(s);
  }
  // No more columns than pictures, which would only widen the sheet, and at least one, since the
  // lines below divide by it.
  columns = std::max(1, std::min<int>(columns, static_cast<int>(cells.size())));
  // Rounds up so that a partly filled last row counts: 53 pictures in 14 columns give (53 + 13) /
  // 14 = 4 rows.
  const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
  // Gaps lie only between cells, so the one after the last column and row is taken off: 3 columns
  // of 100 pixels give 3 * 102 - 2 = 304.
  cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * (cellW + kGap) - kGap, rows * (cellH + kGap) - kGap);
  cairo_t* cr = cairo_create(atlas);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  Sheet sheet;
  for (size_t i = 0; i < cells.size(); ++i) {
    const int x = static_cast<int>(i) % columns * (cellW + kGap);
    const int y = static_cast<int>(i) / columns * (cellH + kGap);
    const int w = cairo_image_surface_get_width(pictures[i]);
    const int h = cairo_image_surface_get_height(pictures[i]);
    cairo_set_source_surface(cr, pictures[i], x, y);
    // The fill must stay within the picture. With the SOURCE operator, painting the whole sheet
    // would clear the pictures placed before.
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    // The frame records the picture's own size, not the cell's, so the padding never becomes part
    // of it.
    for (const std::string& name : cells[i].names) {
      sheet.frames += name + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h) + "\n";
    }
    cairo_surface_destroy(pictures[i]);
  }
  cairo_destroy(cr);
  cairo_surface_flush(atlas);
  const cairo_status_t status = cairo_surface_write_to_png_stream(atlas, AppendPng, &sheet.png);
  cairo_surface_destroy(atlas);
  if (status != CAIRO_STATUS_SUCCESS) throw Failure{"cannot encode a sprite sheet"};
  return sheet;
}

// Feeds cairo from memory; closure pairs the bytes with the position reached so far. A request
// beyond the end is refused as a read error, so a truncated picture ends as an error surface and
// nothing is read past the buffer.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* in = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(closure);
  if (in->first->size() - in->second < length) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(in->first->data() + in->second, length, data);
  in->second += length;
  return CAIRO_STATUS_SUCCESS;
}

// Halves a picture by averaging each 2x2 block (an odd last row or column is dropped). Done
// by hand over cairo's premultiplied pixels rather than with a cairo filter, so that the
// result is exact and the same on every machine.
std::vector<uint8_t> HalvedPng(const std::vector<uint8_t>& png, const std::string& what) {
  std::pair<const std::vector<uint8_t>*, size_t> reader{&png, 0};
  cairo_surface_t* full = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  if (cairo_surface_status(full) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(full);
    throw Failure{"not a PNG picture: " + what};
  }
  cairo_surface_t* argb = full;
  // The top byte of an RGB24 pixel is undefined, and the averaging below would take it for alpha.
  // Redrawing into ARGB32 makes it fully opaque.
  if (cairo_image_surface_get_format(full) != CAIRO_FORMAT_ARGB32) {  // an opaque PNG comes as RGB24
    argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(full), cairo_image_surface_get_height(full));
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, full, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(full);
  }
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(argb);
  // Whole division drops the odd edge: 5 by 4 becomes 2 by 2. A side of one pixel becomes 0 and is
  // refused below.
  const int w = cairo_image_surface_get_width(argb) / 2, h = cairo_image_surface_get_height(argb) / 2;
  if (w == 0 || h == 0) {
    cairo_surface_destroy(argb);
    throw Failure{"too small to halve: " + what};
  }
  cairo_surface_t* half = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const unsigned char* src = cairo_image_surface_get_data(argb);
  const int srcStride = cairo_image_surface_get_stride(argb);
  unsigned char* dst = cairo_image_surface_get_data(half);
  const int dstStride = cairo_image_surface_get_stride(half);
  // Rows are found by the stride, which is in bytes and may exceed width * 4. The pixel is copied
  // out as one 32-bit value, so the shifts below work the same on either byte order.
  auto at = [&](int x, int y) {
    uint32_t p;
    std::memcpy(&p, src + static_cast<size_t>(y) * static_cast<size_t>(srcStride) + static_cast<size_t>(x) * 4, 4);
    return p;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t block[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1), at(2 * x + 1, 2 * y + 1)};
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {  // each channel alike: premultiplied stays valid
        // Values 10, 11, 11, 11 give (2 + 43) / 4 = 11, where plain division would give 10. Four
        // times 255 gives 1022 / 4 = 255, so a channel never spills into the next.
        uint32_t sum = 2;  // rounds to nearest
        for (uint32_t p : block) sum += (p >> shift) & 0xff;
        out |= (sum / 4) << shift;
      }
      std::memcpy(dst + static_cast<size_t>(y) * static_cast<size_t>(dstStride) + static_cast<size_t>(x) * 4, &out, 4);
    }
  }
  cairo_surface_destroy(argb);
  // Cairo must be told that the pixels were changed behind its back before it encodes the surface.
  cairo_surface_mark_dirty(half);
  std::vector<uint8_t> out;
  const cairo_status_t status = cairo_surface_write_to_png_stream(half, AppendPng, &out);
  cairo_surface_destroy(half);
  if (status != CAIRO_STATUS_SUCCESS) throw Failure{"cannot encode the halved " + what};
  return out;
}

PackageEntry SheetEntry(const std::string& name, const Sheet& sheet) {
  return {name, PackageAssetKind::SpriteSheet, sheet.png, sheet.frames};
}

// ---- the art and the table ----

struct Art {
  fs::path root;
  int faceScale = 2;
  int tableScale = 1;
  json index;
  // Scale 2 and name "a/0" give root/2x/a/0.png; the name may thus contain folders.
  fs::path Picture(const std::string& name, int scale) const { return root / (std::to_string(scale) + "x") / (name + ".png"); }
};

// Sorts the entries into slots by id, whatever their order in the index. An id out of range or
// already taken is refused, so when the loop ends every slot is filled: three entries with ids 0,
// 1, 3 fail at the 3, and 0, 2, 2 at the second 2.
std::vector<json> ById(const json& list, const std::string& what) {
  std::vector<json> out(list.size());
  for (const json& item : list) {
    const int id = item.at("id").get<int>();
    if (id < 0 || id >= static_cast<int>(list.size()) || !out[static_cast<size_t>(id)].is_null()) {
      throw Failure{"the art's " + what + " ids must run 0, 1, 2 ..."};
    }
    out[static_cast<size_t>(id)] = item;
  }
  return out;
}

// Compares only the number of entries, not their content. The presence check comes first so that
// the message can name the missing list.
void CheckCount(const json& table, const std::string& list, size_t art, const std::string& what) {
  if (!table.contains(list) || !table.at(list).is_array()) throw Failure{"the theme table has no list " + list};
  const size_t n = table.at(list).size();
  if (n != art) throw Failure{list + " has " + std::to_string(n) + " entries but the art has " + std::to_string(art) + " " + what};
}

struct Built {
  std::string name;
  std::vector<uint8_t> package;  // serialized
  // Taken over the serialized package before ServerBytes, so it is not the hash of the file on the
  // server.
  Hash128 hash;
  std::vector<uint8_t> server;  // scrambled, compressed
};

// The package must be complete by now: an asset added later would be in neither the hash nor the
// server bytes. Worker threads run this at the same time, each on its own package.
Built Publish(const std::string& name, const ContentPackage& package) {
  Built b;
  b.name = name;
  b.package = package.Serialize();
  b.hash = Hash128::Of(b.package);
  b.server = PackageBuilder::ServerBytes(b.package, name);
  return b;
}

// The packaged copy is the server file decompressed: the bytes a download would cache.
std::vector<uint8_t> PackagedCopy(const Built& b) {
  auto bytes = spider::content::LzmaCodec::Decompress(b.server);
  if (!bytes) throw Failure{"cannot read back " + b.name};
  return *bytes;
}

// A package to publish; finish adds the assets only the package needs (the small copies),
// made on the worker so that they overlap the compression of the others.
struct Job {
  std::string name;
  ContentPackage package;
  // May be empty, and the package is then published as it stands. It runs on a worker thread after
  // Run's loops have moved on, so it must own what it captures and change only the package it is
  // given.
  std::function<void(ContentPackage&)> finish;
};

// Compression is most of the time; each coder takes about 100 MB, so a few at once.
std::vector<Built> PublishAll(std::vector<Job>& jobs, int threads) {
  // Results are stored by job number, so they keep the order of jobs whichever thread finishes
  // first. Each thread writes only the elements of jobs it has claimed, which is why neither
  // vector needs a lock.
  std::vector<Built> out(jobs.size());
  std::vector<std::exception_ptr> failed(jobs.size());
  // Largest first (the tables), so that no thread is left compressing a table alone at the end.
  std::vector<size_t> order(jobs.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Counts the assets present before finish has run. Sorting is over before a thread starts, so
  // the sizes cannot change under the comparison.
  auto size = [&](size_t i) {
    size_t n = 0;
    for (const PackageEntry& e : jobs[i].package.Entries()) n += e.data.size();
    return n;
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return size(a) > size(b); });
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment hands each position to exactly one thread; a thread stops when the
    // number it draws is past the last job.
    for (size_t k = next++; k < jobs.size(); k = next++) {
      const size_t i = order[k];
      try {
        if (jobs[i].finish) jobs[i].finish(jobs[i].package);
        out[i] = Publish(jobs[i].name, jobs[i].package);
      } catch (...) {  // an exception leaving a thread would end the program without a word
        // The worker carries on with the next job; the error waits until all threads are done.
        failed[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread works too: 4 means three extra threads, and 1 or less
  // means none.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  // Must follow the joins, since destroying a thread that is still joinable ends the program. With
  // several failures, the one earliest in job order is reported.
  for (const auto& f : failed) {
    if (f) std::rethrow_exception(f);
  }
  return out;
}

struct Options {
  fs::path art, table, server, archive;
  int faceScale = 2, tableScale = 1;
  int builtinTheme = 0, builtinFaces = 0;
  std::string platform = "Linux";
  // main replaces this with a value drawn from the machine before the options are parsed.
  int jobs = 2;
  bool list = false;
};

// Everything up to PublishAll only reads files and builds in memory, so bad input leaves the disk
// untouched. Failures leave as exceptions; the return value is always 0.
int Run(const Options& o) {
  Art art{o.art, o.faceScale, o.tableScale, json::parse(ReadAll(o.art / "index.json"))};
  const json table = json::parse(ReadAll(o.table));
  const auto faceSets = ById(art.index.at("faceSets"), "face set");
  const auto backs = ById(art.index.at("backs"), "card back");
  const auto backgrounds = ById(art.index.at("backgrounds"), "table");
  CheckCount(table, "ThemeItems", backgrounds.size(), "tables");
  CheckCount(table, "PriceFCardConfig", faceSets.size(), "face sets");
  CheckCount(table, "PriceBCardConfig", backs.size(), "card backs");

  // Collects entries throughout the run, down to the manifest's copy, and is therefore written
  // last.
  ContentPackage archive;
  std::vector<Job> jobs;

  // Face sets: faces "0".."51" and the set's pile marker in one sheet; at 2x also the same
  // sheet from the 1x art, which a small window decodes in a quarter of the time.
  std::vector<Cell> pileCells;
  for (const json& set : faceSets) {
    const int id = set.at("id").get<int>();
    auto cellsAt = [&](int scale) {
      std::vector<Cell> cells;
      for (int n = 0; n < ThemeNames::kFacesPerSet; ++n) {
        cells.push_back({{std::to_string(n)}, art.Picture(set.at("folder").get<std::string>() + "/" + std::to_string(n), scale)});
      }
      // The marker must stay the last cell, because cells.back() below picks it up for the shared
      // sheet of markers.
      cells.push_back({{ThemeNames::kPileFrame}, art.Picture(set.at("pileMarker").get<std::string>(), scale)});
      return cells;
    };
    const std::vector<Cell> cells = cellsAt(art.faceScale);
    pileCells.push_back({{ThemeNames::PackagedPileFrame(id)}, cells.back().file});
    // Encoded once and used twice: in the archive under a name of its own for each set, in the
    // server package always as "faces".
    const Sheet sheet = BuildSheet(cells, 14);
    archive.Add(SheetEntry(ThemeNames::PackagedFaceSet(id), sheet));
    ContentPackage package;
    package.Add(SheetEntry("faces", sheet));
    std::function<void(ContentPackage&)> small;
    // At any other scale finish stays empty and the package holds the one sheet.
    if (art.faceScale == 2) {
      // The cell list is captured by value, since the worker runs this after the loop's variables
      // are gone. Only paths are held until then; the pictures are loaded on the worker.
      small = [cells = cellsAt(1)](ContentPackage& p) { p.Add(SheetEntry(ThemeNames::SmallCopy("faces"), BuildSheet(cells, 14))); };
    }
    jobs.push_back({ThemeNames::FaceSetBundle(id), std::move(package), std::move(small)});
  }
  archive.Add(SheetEntry(ThemeNames::kPackagedPiles, BuildSheet(pileCells, 8)));

  // Card backs: one sheet, framed "i" for the content package and "back" + i when packaged.
  std::vector<Cell> backCells;
  for (const json& back : backs) {
    const int id = back.at("id").get<int>();
    // Both names describe the same picture, so BuildSheet writes two lines for it with equal
    // coordinates.
    backCells.push_back({{std::to_string(id), ThemeNames::PackagedBackFrame(id)}, art.Picture(back.at("picture").get<std::string>(), art.faceScale)});
  }
  {
    const Sheet both = BuildSheet(backCells, 5);
    Sheet packaged = both, downloaded = both;
    packaged.frames.clear();
    downloaded.frames.clear();
    std::istringstream lines(both.frames);
    // Splits the frame lines by prefix: for id 3, "back3 ..." goes to the packaged sheet and "3
    // ..." to the downloaded one. The picture bytes are the same in both. This relies on the plain
    // names being numbers, which cannot start with "back".
    for (std::string line; std::getline(lines, line);) (line.rfind("back", 0) == 0 ? packaged : downloaded).frames += line + "\n";
    archive.Add(SheetEntry(ThemeNames::kPackagedBacks, packaged));
    ContentPackage package;
    package.Add(SheetEntry(ThemeNames::kBackCardBundle, downloaded));
    jobs.push_back({ThemeNames::kBackCardBundle, std::move(package), {}});
  }

  // Tables: the picture itself, named like the package's last part.
  for (const json& bg : backgrounds) {
    const int id = bg.at("id").get<int>();
    // The file's bytes are passed on as they are, without decoding; the first decoding is in
    // HalvedPng on the worker.
    const auto png = ReadAll(art.Picture(bg.at("picture").get<std::string>(), art.tableScale));
    archive.Add({ThemeNames::PackagedBackground(id), PackageAssetKind::Texture, png, ""});
    ContentPackage package;
    const std::string name = "bg" + std::to_string(id);
    package.Add({name, PackageAssetKind::Texture, png, ""});
    auto small = [name](ContentPackage& p) {
      // Takes the picture from the package itself, so the closure carries only the name. The
      // halved copy is finished before Add changes the package that Find looked into.
      p.Add({ThemeNames::SmallCopy(name), PackageAssetKind::Texture, HalvedPng(p.Find(name)->data, name), ""});
    };
    jobs.push_back({ThemeNames::BackgroundBundle(id), std::move(package), small});
  }

  // The previews the theme table names.
  std::set<std::string> previews;
  for (const json& item : table.at("ThemeItems")) {
    // An item without SmallIcon adds nothing, and a preview named by several items is kept once.
    // The set also fixes the order of the archive entries by name.
    for (const json& icon : item.value("SmallIcon", json::array())) previews.insert(icon.get<std::string>());
  }
  for (const std::string& name : previews) {
    archive.Add({name, PackageAssetKind::Texture, ReadAll(art.Picture(name, art.faceScale)), ""});
  }

  // The server tree, written afresh so that no package of an older build lingers (once every
  // package is made, so that a failure leaves the last tree in place).
  const std::vector<Built> built = PublishAll(jobs, o.jobs);
  const fs::path folder = o.server / "unc" / o.platform;
  // Removes the folders of every platform under unc, not just the one being built.
  fs::remove_all(o.server / "unc");
  PackageManifest manifest;
  // Packages that also go into the archive as copies: the chosen table and face set, and always
  // the card backs.
  const std::set<std::string> builtin = {ThemeNames::BackgroundBundle(o.builtinTheme), ThemeNames::FaceSetBundle(o.builtinFaces),
                                         ThemeNames::kBackCardBundle};
  for (const Built& b : built) {
    manifest.Set(b.name, {b.hash, {}});
    WriteAll(folder / (b.name + ".z"), b.server);
    // Filed under the same hash that the manifest records for this package.
    if (builtin.count(b.name)) archive.Add({"ab/" + b.hash.ToHex(), PackageAssetKind::Bytes, PackagedCopy(b), ""});
    if (o.list) std::printf("%s %s\n", b.name.c_str(), b.hash.ToHex().c_str());
  }
  // The manifest can be written out only now, when the loop has entered every package.
  const std::string text = manifest.ToJson();
  ContentPackage holder;
  holder.Add({PackageManifest::kAssetName, PackageAssetKind::Manifest, std::vector<uint8_t>(text.begin(), text.end()), ""});
  const Built manifestBuilt = Publish(o.platform, holder);  // no group: the manifest is the platform's
  WriteAll(folder / (o.platform + ".z"), manifestBuilt.server);
  // This copy is filed under the platform's name, not under its hash as the packages are.
  archive.Add({"ab/" + o.platform, PackageAssetKind::Bytes, PackagedCopy(manifestBuilt), ""});
  WriteAll(o.archive, archive.Serialize());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Builds the theme packages, the content-server tree and the theme archive from the drawn art"};
  Options o;
  app.add_option("--art", o.art, "the art tool's output (with index.json)")->required()->check(CLI::ExistingDirectory);
  app.add_option("--table", o.table, "the theme table ThemeConfig.json")->required()->check(CLI::ExistingFile);
  app.add_option("--server", o.server, "content-server folder (receives unc/<platform>/...)")->required();
  app.add_option("--archive", o.archive, "theme archive to write (themes.pak)")->required();
  app.add_option("--face-scale", o.faceScale, "art scale of faces, backs, pile markers and previews")->default_val(2);
  app.add_option("--table-scale", o.tableScale, "art scale of the tables")->default_val(1);
  app.add_option("--builtin-theme", o.builtinTheme, "theme whose table ships as a packaged copy")->default_val(0);
  app.add_option("--builtin-faces", o.builtinFaces, "face set that ships as a packaged copy")->default_val(0);
  app.add_option("--platform", o.platform, "platform folder and manifest name")->default_val("Linux");
  // hardware_concurrency may return 0 when it cannot tell, so 1 is the floor. The ceiling of 4
  // bounds the memory, at about 100 MB for each coder. It is set before parsing, so --jobs
  // replaces it.
  o.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  app.add_option("--jobs", o.jobs, "packages compressed at once");
  app.add_flag("--list", o.list, "print every package with its hash");
  // Returns from main by itself on a wrong option or on --help, so Run sees only options that
  // passed the checks above.
  CLI11_PARSE(app, argc, argv);
  try {
    return Run(o);
  } catch (const Failure& f) {
    std::fprintf(stderr, "spider-themes: %s\n", f.why.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "spider-themes: %s\n", e.what());
  }
  return 1;
}
