// spider-sound: synthesises every TypeSound effect and the music loop as 16-bit WAV files,
// levelled to one loudness with peaks below -3 dBFS.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "effects.h"
#include "loudness.h"
#include "wav.h"

namespace {

// Effects share one loudness; the music sits well below them.
constexpr double kEffectLoudness = -20;
constexpr double kMusicLoudness = -27;
// Half a decibel under the promised -3 dBFS, so the one-step dither added by WriteWav cannot carry
// a peak past it.
constexpr double kCeiling = -3.5;

}  // namespace

// Runs each sound through synthesis, levelling and writing, then measures the levelled buffer for
// the index. An exception on the way ends the run with exit code 1.
int main(int argc, char** argv) {
  CLI::App app{"Synthesises the game's sound effects and music loop"};
  std::string outDir;
  app.add_option("-o,--out", outDir, "output folder")->required();
  CLI11_PARSE(app, argc, argv);

  try {
    std::filesystem::create_directories(outDir);
    nlohmann::json index;
    // The ids are cast straight to TypeSound, so this bound has to follow the enum. The count in
    // the closing message is fixed text and changes with it.
    for (int id = 0; id <= 16; ++id) {
      const auto sound = static_cast<spider::TypeSound>(id);
      const std::string name = spider::TypeSoundName(sound);
      const std::string file = name + ".wav";
      double seconds = 0, loudness = 0, peak = 0;
      if (sound == spider::TypeSound::bgm_ingame) {
        snd::Stereo music = snd::MakeMusicLoop();
        // The music's ceiling is -3.5 - 3 = -6.5 dBFS. It gets no FadeEdges, because a fade would
        // leave a dip at the seam.
        snd::NormaliseStereo(music.left, music.right, kMusicLoudness, kCeiling - 3);
        snd::WriteWav((std::filesystem::path(outDir) / file).string(), {music.left, music.right});
        seconds = static_cast<double>(music.left.size()) / snd::kRate;
        // This reads the left channel alone, while the levelling used the average of both, so the
        // figure can differ from kMusicLoudness. The peak covers both channels.
        loudness = snd::LoudnessDb(music.left);
        peak = std::max(snd::PeakDb(music.left), snd::PeakDb(music.right));
      } else {
        snd::Buffer b = snd::MakeEffect(sound);
        // Fading comes before levelling so that the loudness and peak are measured on the samples
        // that get written. The fades cover 66 samples in and 529 out.
        snd::FadeEdges(b, 1.5, 12);
        snd::Normalise(b, kEffectLoudness, kCeiling);
        snd::WriteWav((std::filesystem::path(outDir) / file).string(), {b});
        seconds = static_cast<double>(b.size()) / snd::kRate;
        loudness = snd::LoudnessDb(b);
        peak = snd::PeakDb(b);
      }
      index["sounds"].push_back({{"id", id},
                                 {"name", name},
                                 {"file", file},
                                 {"seconds", seconds},
                                 {"loudnessDb", loudness},
                                 {"peakDb", peak},
                                 {"loop", sound == spider::TypeSound::bgm_ingame}});
    }
    {
      // The card flip has no TypeSound id, so it is listed under "extras", without the id and loop
      // fields.
      snd::Buffer flip = snd::MakeCardFlip();
      snd::FadeEdges(flip, 1.5, 12);
      snd::Normalise(flip, kEffectLoudness, kCeiling);
      snd::WriteWav((std::filesystem::path(outDir) / "card_flip.wav").string(), {flip});
      index["extras"].push_back({{"name", "card_flip"},
                                 {"file", "card_flip.wav"},
                                 {"seconds", static_cast<double>(flip.size()) / snd::kRate},
                                 {"loudnessDb", snd::LoudnessDb(flip)},
                                 {"peakDb", snd::PeakDb(flip)}});
    }
    // The index is written last, so a sound that throws leaves this run without a new one.
    std::ofstream(std::filesystem::path(outDir) / "index.json") << index.dump(1) << "\n";
    std::cout << "spider-sound: 17 sounds and 1 extra in " << outDir << "\n";
  } catch (const std::exception& e) {
    std::cerr << "spider-sound: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
