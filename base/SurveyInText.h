#pragma once
// What a survey-in has counted and what it waits for, in words the window and the service both
// show ("no 3D fix yet: 0 of 120 solutions counted, 45 2D fixes ignored"), and how far it is for
// a bar. Qt-free.

#include <string>

#include "base/SurveyIn.h"

class SurveyInText {
  public:
    // The solutions counted, left out and why, and the mean's sigma once known; sigmaName is
    // how a line spells sigma ("σ", or "sigma" in plain ASCII).
    static std::string Counts(const SurveyInProgress& progress, const char* sigmaName);
    // Once the time is over and the survey not complete, what it still waits for: a solution it
    // counts, enough blocks for sigma (or, after them, solutions that show how far they wander),
    // or sigma below the value asked; "complete" once complete; empty while time is left.
    static std::string Waiting(const SurveyInProgress& progress, const char* sigmaName);
    // 0 ... 1 for a bar: the lesser of the time passed and the evidence (sigma asked / sigma,
    // the blocks toward a sigma, none without a solution counted); 1 only once complete.
    static double Fraction(const SurveyInProgress& progress);
};
