/*
 * Stores the source's values unchanged, so the dialogue asks only seed and size.
 */
#include "generators/profiles.h"

int main(int argc, char** argv) { samples::runGenerator(samples::Uniform01Profile, {argc, argv}); }
