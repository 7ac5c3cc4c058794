#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/step_user_move.h"

namespace spider {

// Size of a stage: suits in play and complete 13-card sets in play.
struct StageModel {
  int32_t gameType = 1;
  int32_t amountCardK = 8;

  int32_t amountStock() const { return amountCardK * 13 / 20; }
  // Seconds allowed for the stage, and the times that earn the second and third star.
  double TotalTime() const { return (amountCardK * 2 + gameType * 4) * 60.0; }
  double TwoStarTime() const { return TotalTime() * 0.5; }
  double ThreeStarTime() const { return TotalTime() * 0.8; }
  bool operator==(const StageModel&) const = default;
};

// Mode, map and undo history of the deal in play; saved with the profile.
struct GameState {
  bool isDailyChallenge = false;
  int32_t stage = -1;
  std::string NameMap;
  std::string Winrate = "-1";
  std::string TrackingGameMode = "random";
  std::string ReplayMapString;
  StageModel stageModel;
  std::vector<StepUserMove> moveHistory;
  // Daily challenge date in .NET tick form: 100 ns ticks since 0001-01-01 in the low 62 bits,
  // the date's kind in the top two.
  int64_t _DateTimeSelected = 0;
  float maxTime = 0;

  void ChangeToClassic() {
    isDailyChallenge = false;
    stage = -1;
  }
  void ChangeToDailyChallenge() {
    isDailyChallenge = true;
    stage = -1;
  }
  void ChangeToStage(int32_t newStage, StageModel model) {
    isDailyChallenge = false;
    stage = newStage;
    stageModel = model;
  }
  bool IsStageMode() const { return stage != -1; }
  bool operator==(const GameState&) const = default;
};

}  // namespace spider
