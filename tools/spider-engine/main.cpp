// spider-engine: the rules over JSON Lines on standard input and output, and a demo deal.
#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "base/log.h"
#include "core/hint_search.h"
#include "deals/solver.h"
#include "deals/stage_mode_utilities.h"
#include "engine_session.h"

#ifndef SPIDER_CONTENT_DIR
// Used only when the build does not define the folder itself. The path is relative, so it is
// looked up from the working directory unless --content overrides it.
#define SPIDER_CONTENT_DIR "content"
#endif

namespace {

using spider::CardRef;
using spider::DeckData;

// Text three columns wide for a pile cell: rank, suit sign, space. Ranks count from 0, so 0 gives
// "A", 9 gives "T" and 12 gives "K", which keeps tens to one column. The trailing space is why the
// captions append "to pile" without a leading one.
std::string CardText(const CardRef& card) {
  static const std::string kRanks = "A23456789TJQK";
  static const char* kSuits[] = {"\u2660", "\u2666", "\u2665", "\u2663"};
  if (!card->IsOpen()) return "## ";
  return std::string(1, kRanks[card->Rank()]) + kSuits[card->GetTypeCard()] + " ";
}

// Prints the caption above the board and then empties it, so a caller collects text for the next
// board in the same stream.
void PrintBoard(const DeckData& deck, std::ostringstream& caption) {
  // On a terminal each board replaces the last, so the deal plays in place.
  static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  // Moves the cursor to the top left and clears the screen. Piped output skips this, so the boards
  // follow one another as plain text.
  if (terminal) std::cout << "\033[H\033[2J";
  std::cout << caption.str();
  caption.str("");
  size_t rows = 0;
  // The longest pile sets the number of rows; shorter piles are filled up with blanks.
  for (const auto& pile : deck.ListPile) rows = std::max(rows, pile.ListCardInPile.size());
  std::cout << "stock " << deck.CardStock.ListCardInStock.size() << "   completed "
            << deck.ListFoundation.size() << "\n";
  // Four columns a pile, matching a three-column cell plus its separator below.
  for (size_t i = 0; i < deck.ListPile.size(); ++i) std::cout << " " << i << "  ";
  std::cout << "\n";
  for (size_t row = 0; row < rows; ++row) {
    for (const auto& pile : deck.ListPile)
      std::cout << (row < pile.ListCardInPile.size() ? CardText(pile.ListCardInPile[row]) : "   ") << " ";
    std::cout << "\n";
  }
  // The flush makes the board visible before the caller pauses.
  std::cout << std::endl;
}

// Plays a deal step by step on the terminal: the solver's winning line when it finds one in
// a few seconds, else a simple greedy player.
int RunDemo(const std::string& content, uint64_t seed, int suits, int delayMs) {
  spider::EngineSession session(content);
  auto& model = session.Model();
  spider::RandomSource random(seed);
  spider::StageModeUtilities deals(random);
  model.SetDeskData(deals.GenCardByMode(suits, 8, 5));  // eight sets in play, five deals in the stock
  std::ostringstream caption;
  caption << "Spider, " << suits << (suits == 1 ? " suit" : " suits") << ", deal " << seed << "\n\n";
  PrintBoard(model.deskData, caption);
  auto pause = [delayMs] {
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  };

  spider::solver::SolveOptions options;
  options.rule = spider::solver::DealRule::Unrestricted;
  options.timeLimit = 5;
  // The line is worked out from the starting board, so the replay below has to begin there with no
  // other move in between.
  const auto solved = spider::solver::Solve(model.deskData, options);
  if (solved.status == spider::solver::SolveStatus::Won) {
    int step = 0;
    for (const auto& move : solved.moves) {
      ++step;
      if (move.IsDeal()) {
        session.Handle({{"cmd", "deal"}});
        caption << step << ". deal\n";
      } else {
        // The card's text is taken before the move changes the board.
        const CardRef card = model.FindCard(move.cardId);
        const std::string name = card ? CardText(card) : "?";
        session.Handle({{"cmd", "move"}, {"card", move.cardId}, {"pile", move.pile}});
        caption << step << ". " << name << "to pile " << move.pile << "\n";
      }
      PrintBoard(model.deskData, caption);
      pause();
    }
  } else {
    // Pile layouts reached so far, as JSON text. The greedy player keeps a move only if it leads
    // to a new layout, which stops it from shifting a card back and forth forever.
    std::set<std::string> seen;
    auto snapshot = [&] { return spider::Json(model.deskData.ListPile).dump(); };
    seen.insert(snapshot());
    // A step is one kept move or one deal; the limit of 600 bounds the demo in any case.
    for (int step = 1; step <= 600 && !model.IsWinGame(); ++step) {
      // Moves onto cards first, then onto empty piles; a whole pile never moves to an empty one.
      bool moved = false;
      for (bool ontoEmpty : {false, true}) {
        for (const auto& pile : model.deskData.ListPile) {
          for (size_t i = 0; i < pile.ListCardInPile.size() && !moved; ++i) {
            const CardRef card = pile.ListCardInPile[i];
            if (!session.Controller().IsCanDragCard(card->ID)) continue;
            const int32_t target = spider::hints::FindTapTarget(model.deskData, card->ID);
            if (target < 0) continue;
            const bool empty = model.deskData.ListPile[target].ListCardInPile.empty();
            // The first pass takes only targets that hold cards, the second only empty ones. In
            // the second, index 0 is skipped because moving a whole pile to an empty place gains
            // nothing.
            if (empty != ontoEmpty || (empty && i == 0)) continue;
            const auto answer = session.Handle({{"cmd", "move"}, {"card", card->ID}, {"pile", target}});
            if (!answer.value("accepted", false)) continue;
            // The insert succeeds only for a layout not seen before; a repeat is undone and the
            // search goes on with the next card.
            if (seen.insert(snapshot()).second) {
              caption << step << ". " << CardText(card) << "to pile " << target << "\n";
              moved = true;
            } else {
              session.Handle({{"cmd", "undo"}});
            }
          }
          // The flag ends only the card loop by itself, so the pile loop and the pass loop each
          // need their own break.
          if (moved) break;
        }
        if (moved) break;
      }
      if (!moved) {
        const auto answer = session.Handle({{"cmd", "deal"}});
        // With no move left and no cards dealt, the board cannot change any more.
        if (answer["dealt"].empty()) break;
        // A deal is kept even if its layout is known; it is recorded so that later moves cannot
        // return to it.
        seen.insert(snapshot());
        caption << step << ". deal\n";
      }
      PrintBoard(model.deskData, caption);
      pause();
    }
  }
  std::cout << (model.IsWinGame() ? "Won" : "No more moves") << " with score " << model.MyResult.PlayScore
            << " in " << model.MyResult.Moves << " moves.\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Plays Spider over JSON Lines: one command a line in, one answer a line out."};
  std::string content = SPIDER_CONTENT_DIR;
  bool demo = false;
  uint64_t seed = 1;
  int suits = 1;
  int delayMs = 0;
  bool verbose = false;
  app.add_option("--content", content, "content folder (maps, settings)");
  app.add_flag("--demo", demo, "play a demo deal on the terminal");
  app.add_option("--seed", seed, "deal of the demo");
  app.add_option("--suits", suits, "suits of the demo deal")->check(CLI::IsMember({1, 2, 4}));
  app.add_option("--delay-ms", delayMs, "pause between two demo steps");
  app.add_flag("--verbose", verbose, "also log the rules' information lines");
  // Returns from main on a bad option or --help, so a suit count such as 3 ends here before any
  // game is set up.
  CLI11_PARSE(app, argc, argv);

  // Logs go to standard error so that standard output holds only answers.
  spider::SetLogSink([verbose](spider::LogLevel level, std::string_view text) {
    // Set before either session is built, so messages logged while the content loads also stay off
    // standard output.
    if (verbose || level != spider::LogLevel::Info) std::cerr << text << "\n";
  });
  if (demo) return RunDemo(content, seed, suits, delayMs);

  // One session serves the whole input, so each command acts on the game the earlier ones left.
  spider::EngineSession session(content);
  std::string line;
  while (std::getline(std::cin, line)) {
    // Blank lines get no answer, and "\r" counts as blank for input with Windows line ends. A
    // caller pairing answers with commands must not count them.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // Flushed after each answer, so a program on the other end of a pipe can wait for it before
    // sending its next command.
    std::cout << session.HandleLine(line) << std::endl;
  }
  return 0;
}
