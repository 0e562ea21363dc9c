// The neighbouring bands: the lower limit moved by −5 to +15 points, the
// upper by −15 to +20, at least 10 points wide.
#include "standard/band_advice.h"

#include <cmath>
#include <vector>

#include "standard/text_format.h"

namespace tmet::standard {

namespace {

struct Candidate {
  double lower, upper;
  Band_trial trial;
};

bool Halves_agree(const Band_trial& t) { return std::abs(t.halves_ratio - 1) <= 0.05; }

double Move(const Candidate& c, double lower, double upper) {
  return std::abs(c.lower - lower) + std::abs(c.upper - upper);
}

std::vector<Candidate> Neighbours(double lower, double upper,
                                  const std::function<Band_trial(double, double)>& trial) {
  std::vector<Candidate> out;
  for (double dl : {-0.05, 0.0, 0.05, 0.10, 0.15})
    for (double du : {-0.15, -0.10, -0.05, 0.0, 0.10, 0.20}) {
      double l = std::round((lower + dl) * 1000) / 1000, u = std::round((upper + du) * 1000) / 1000;
      if ((dl == 0 && du == 0) || l < 0 || u > 1 || u - l < 0.1 - 1e-9) continue;
      Band_trial t = trial(l, u);
      if (t.fitted) out.push_back({l, u, t});
    }
  return out;
}

// The candidate to advise: the least move among those that meet the limits
// with agreeing halves (the smaller Sm/m between equal moves); else the one
// of smallest Sm/m, when it is less than 0.8 of the band's own and its R²
// no lower.
const Candidate* Best(const std::vector<Candidate>& all, double lower, double upper, const Band_trial& given) {
  const Candidate* best = nullptr;
  for (const Candidate& c : all) {
    if (!c.trial.quality_met || !Halves_agree(c.trial)) continue;
    if (!best || Move(c, lower, upper) < Move(*best, lower, upper) - 1e-9 ||
        (std::abs(Move(c, lower, upper) - Move(*best, lower, upper)) < 1e-9 && c.trial.Sm_m < best->trial.Sm_m))
      best = &c;
  }
  if (best) return best;
  for (const Candidate& c : all)
    if (c.trial.Sm_m < 0.8 * given.Sm_m && c.trial.R2 >= given.R2 && (!best || c.trial.Sm_m < best->trial.Sm_m))
      best = &c;
  return best;
}

std::string Limit_move(const char* which, double from, double to) {
  return std::string(to > from ? "raise" : "lower") + " its " + which + " limit to " + Number_text(to * 100) + " %";
}

}  // namespace

std::optional<std::string> Band_advice(double lower, double upper, const Band_trial& given,
                                       const std::function<Band_trial(double, double)>& trial) {
  std::vector<Candidate> all = Neighbours(lower, upper, trial);
  const Candidate* best = Best(all, lower, upper, given);
  if (!best) return std::nullopt;
  std::string moves;
  if (std::abs(best->lower - lower) > 1e-9) moves = Limit_move("lower", lower, best->lower);
  if (std::abs(best->upper - upper) > 1e-9)
    moves += (moves.empty() ? "" : " and ") + Limit_move("upper", upper, best->upper);
  const Band_trial& t = best->trial;
  return moves + " of Fm: the band " + Number_text(best->lower * 100) + "–" + Number_text(best->upper * 100) +
         " % gives E = " + Number_text(t.E_MPa / 1000, 4) + " GPa, R² = " + Number_text(t.R2, 6) + ", Sm/m = " +
         Number_text(t.Sm_m * 100, 3) + " %" +
         (t.quality_met ? " (within the quality limits)" : " (still short of the quality limits)");
}

}  // namespace tmet::standard
