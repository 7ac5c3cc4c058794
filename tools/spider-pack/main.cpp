// spider-pack: builds the packaged-resource archive and content packages with a manifest.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "content/package_builder.h"

namespace {

using spider::content::ContentPackage;
namespace PackageBuilder = spider::content::PackageBuilder;

// Splits at the first '=', so "a=b=c" gives "a" and "b=c". A missing '=' or an empty side is
// refused, and then neither output is written.
bool SplitPair(const std::string& text, std::string* left, std::string* right) {
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return false;
  *left = text.substr(0, eq);
  *right = text.substr(eq + 1);
  return true;
}

int Resources(const std::string& content, const std::string& out) {
  std::string error;
  if (!PackageBuilder::BuildResourceArchive(content, out, &error)) {
    std::fprintf(stderr, "spider-pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Works in three passes: load the package folders, attach the dependencies, then build.
// Dependencies come second so that --depend may name a package wherever it stands on the command
// line. Returns 2 for a badly written argument and 1 for work that failed.
int Server(const std::vector<std::string>& packageArgs, const std::vector<std::string>& dependArgs,
           const PackageBuilder::ServerLayout& layout) {
  std::vector<PackageBuilder::PackageSource> sources;
  std::map<std::string, size_t> index;
  std::string error;
  for (const std::string& arg : packageArgs) {
    std::string name, folder;
    if (!SplitPair(arg, &name, &folder)) {
      std::fprintf(stderr, "spider-pack: --package wants NAME=FOLDER, got %s\n", arg.c_str());
      return 2;
    }
    PackageBuilder::PackageSource source;
    source.name = name;
    if (!PackageBuilder::AddFolder(source.package, folder, &error)) {
      std::fprintf(stderr, "spider-pack: %s\n", error.c_str());
      return 1;
    }
    // Taken before the push, so it is the position the source is about to get, 0 for the first.
    // Positions stay right when the vector grows, where pointers would not.
    index[name] = sources.size();
    sources.push_back(std::move(source));
  }
  for (const std::string& arg : dependArgs) {
    std::string name, dep;
    // The name is looked up with count first, since operator[] would add an unknown name with
    // position 0 and hang the dependency on the first package. The dependency's own name is not
    // looked up here.
    if (!SplitPair(arg, &name, &dep) || !index.count(name)) {
      std::fprintf(stderr, "spider-pack: --depend wants PACKAGE=DEPENDENCY of a listed package, got %s\n", arg.c_str());
      return 2;
    }
    sources[index[name]].dependencies.push_back(dep);
  }
  const auto manifest = PackageBuilder::BuildServer(sources, layout, &error);
  // A manifest is returned either way, so the error text is what tells failure.
  if (!error.empty()) {
    std::fprintf(stderr, "spider-pack: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& name : manifest.GetAllBundles()) {
    std::printf("%s %s\n", name.c_str(), manifest.GetHash128(name)->ToHex().c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Packs the game's content: the packaged-resource archive and content packages"};
  // Exactly one subcommand must be given, which is why whatever is not resources can go to Server
  // below.
  app.require_subcommand(1);

  std::string content, out;
  auto* resources = app.add_subcommand("resources", "Pack a content folder into the packaged-resource archive");
  resources->add_option("content", content, "content folder")->required()->check(CLI::ExistingDirectory);
  resources->add_option("out", out, "archive to write")->required();

  std::vector<std::string> packages, depends;
  PackageBuilder::ServerLayout layout;
  std::string serverFolder, packagedFolder;
  auto* server = app.add_subcommand("server", "Build content packages and their manifest for the content server");
  server->add_option("--out", serverFolder, "server folder (receives unc/<platform>/...)")->required();
  server->add_option("--package", packages, "NAME=FOLDER, once a package")->required();
  server->add_option("--depend", depends, "PACKAGE=DEPENDENCY");
  server->add_option("--group", layout.group, "manifest group (default: the platform name)");
  server->add_option("--platform", layout.platform, "platform folder")->default_val("Linux");
  server->add_option("--packaged", packagedFolder, "also write the packaged copies ab/<hash> here");

  // Returns from main by itself on --help or bad arguments. The folders are copied into the layout
  // only after it, because the option strings are still empty before.
  CLI11_PARSE(app, argc, argv);
  if (*resources) return Resources(content, out);
  layout.serverFolder = serverFolder;
  layout.packagedFolder = packagedFolder;
  return Server(packages, depends, layout);
}
