/*
 * Each value written to the sample file consumes twelve source values, summed and centred.
 */
#include "generators/profiles.h"

int main(int argc, char** argv) { samples::runGenerator(samples::NormalProfile, {argc, argv}); }
