// The score record of one level run, filled by the city manager and shown on the results.
#pragma once
#include <string>

namespace fw::game {

struct Scoring {
  float idlingDuration = 0;
  float waitingDuration = 0;
  float riddingDuration = 0;
  int carsRidden = 0;
  int carsOnRoad = 0;
  int carsUsed = 0;
  int passengersOnRoad = 0;
  int passengersUsed = 0;
  int destinationsOnRoad = 0;
  int destinationsUsed = 0;

  const std::string& GetScoreName() const { return scoreName; }
  void SetScoreName(std::string n) { scoreName = std::move(n); }
  long long GetDatetime() const { return datetime; }
  void SetDatetime(long long t) { datetime = t; }

 private:
  std::string scoreName;
  long long datetime = 0;  // seconds since the epoch; the level leaves it 0
};

}  // namespace fw::game
