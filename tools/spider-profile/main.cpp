// Support tool for the save files: dump, check and encrypt, with the game's data folder and
// pass phrase setting.
#include <CLI/CLI.hpp>

#include <iostream>

#include "profile/xdg_folders.h"
#include "profile_tool.h"

// Parses the command line, builds the cipher and hands over to one of three commands, whose result
// becomes the exit code.
int main(int argc, char** argv) {
  CLI::App app{"Reads and writes the encrypted save files of Spider"};
  app.require_subcommand(1);
  std::string dataFolder = spider::XdgDataFolder().string();
  // The default is worked out before parsing and stays in place when the option is absent. The
  // option belongs to the app, so it is given before the subcommand name.
  app.add_option("--data-dir", dataFolder, "the private data folder (default: the game's)");

  auto* dump = app.add_subcommand("dump", "decrypt a profile or calendar file and print its JSON");
  std::string which = "profile";
  bool pretty = false;
  dump->add_option("file", which, "\"profile\", \"daily\" or a file path")->capture_default_str();
  dump->add_flag("--pretty", pretty, "indent the JSON");

  auto* check = app.add_subcommand("check", "say whether both files load, and from which copy");

  auto* encrypt = app.add_subcommand("encrypt", "turn a JSON file into a save file");
  std::string input, output;
  encrypt->add_option("input", input, "the JSON file")->required();
  encrypt->add_option("output", output, "the save file to write (\"profile\", \"daily\" or a path)")->required();

  CLI11_PARSE(app, argc, argv);

  // Done after parsing, so --help and usage errors end before the pass phrase setting is read.
  std::string warning;
  const spider::EncryptionUtil crypto(spider::EncryptionUtil::PassPhraseSetting(&warning));
  // Goes to stderr, so the JSON that dump prints to stdout stays parseable.
  if (!warning.empty()) std::cerr << "warning: " << warning << "\n";

  if (*dump) return spider::tool::Dump(spider::tool::SaveFileOf(dataFolder, which), crypto, pretty, std::cout, std::cerr);
  if (*check) return spider::tool::Check(dataFolder, crypto, std::cout);
  // Encrypt needs no test of its own, as require_subcommand(1) leaves nothing else.
  return spider::tool::Encrypt(input, spider::tool::SaveFileOf(dataFolder, output), crypto, std::cerr);
}
