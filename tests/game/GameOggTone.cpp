// The game tests encode their sound fixtures with the platform tests' encoder.
#include "tests/platform/display/OggTone.cpp"
