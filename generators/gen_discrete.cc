/*
 * Draws integers 0 to 4 by cumulative thresholds, stored as two-byte records.
 */
#include "generators/profiles.h"

int main() { samples::runGenerator(samples::DiscreteProfile); }
