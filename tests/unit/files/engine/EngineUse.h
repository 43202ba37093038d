/*
 * Exercises the run-time library's file reading and seeded random numbers.
 */
#pragma once

int EngineReadFirstLine(const char* path, char* line, int size);
int EngineRandAfterSeed(unsigned int seed);
