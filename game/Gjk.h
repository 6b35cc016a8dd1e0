#ifndef VORN_GJK_H
#define VORN_GJK_H

#include <cstdint>

#include "Model.h"

// Hulls closer than this touch.
inline constexpr double GjkTouchDistance = 1e-5;
// Iterations after which the distance loop gives up and keeps the distance it has.
inline constexpr int GjkMaxIterations = 32;

// One hull test. Both witness points are relative to hull A's placement.
struct GjkQuery
{
  ConvexHull* hullA;
  ConvexHull* hullB;
  // Set to 1 when the hulls were found apart; the witness points are valid then.
  std::int32_t witnessValid;
  double witnessA[3];
  double witnessB[3];
  // The simplex points A[a] - B[b] as (a, b).
  std::int32_t simplexPairs[4][2];
  std::int32_t simplexSize;
};

// The non-empty subsets of an n-point simplex, by size and then lexicographically by point index.
// For each subset: its members ascending, and the points outside it ascending, each with the index
// of the subset that adding that point makes.
struct GjkSubsetTable
{
  static const int maxSubsets = 15;

  int subsetCount;
  int memberCount[maxSubsets];
  int members[maxSubsets][4];
  int outsideCount[maxSubsets];
  int outside[maxSubsets][3];
  int grown[maxSubsets][3];
};

// Johnson's determinants of one simplex: deltas[s][i] for subset s and point i, and each subset's sum.
struct GjkDeltas
{
  double deltas[GjkSubsetTable::maxSubsets][4];
  double totals[GjkSubsetTable::maxSubsets];
};

enum class GjkOutcome
{
  Converged,
  // The sub-algorithm kept four points: the origin lies inside the simplex.
  Enclosed,
  // The loop stopped after GjkMaxIterations; the distance is the last one found.
  IterationCap,
  // No subset qualified, not even for the backup; nothing can be said about the distance.
  BackupFailed,
};

// 1 when the hulls touch, else 0, in which case witnessValid becomes 1. A pair that cannot be
// measured (a coordinate that is not finite, a failed backup) touches.
int GjkIntersect(GjkQuery* query);
// 1 when the placed hulls are apart (distance at least GjkTouchDistance), storing the witness
// points; 0 when they touch or cannot be measured.
int GjkQueryDistance(GjkQuery* query);

// Runs GJK on A - B and writes v, its point nearest the origin. The simplex comes in through
// simplexPairs and simplexSize (size 0 starts from A[0] - B[0]) and goes out as the points kept
// for v, with their weights.
GjkOutcome GjkDistance(const double (*a)[3], int countA, const double (*b)[3], int countB,
                       std::int32_t simplexPairs[4][2], std::int32_t* simplexSize, double weights[4], double v[3]);

// Johnson's sub-algorithm over the n points y (n from 2 to 4): writes the kept point indices
// ascending, their weights and v. Returns the number kept, or 0 when the backup found no subset.
int GjkSubDistanceBySize(const double (*y)[3], int n, int kept[4], double weights[4], double v[3]);
// The same over the given table's subsets, in table order; the backup's warning goes to standard error.
int GjkSubDistance(const double (*y)[3], const GjkSubsetTable& table, int kept[4], double weights[4], double v[3]);
// The subset, among those whose determinants and sum are all positive, nearest the origin (the
// earliest on ties); -1, with "backup failed" on standard error, when none qualifies.
int GjkBackup(const double (*y)[3], const GjkSubsetTable& table, const GjkDeltas& deltas);
// The subset table of an n-point simplex, n from 2 to 4.
const GjkSubsetTable& GjkSubsetTableFor(int n);

// The largest point · d, rounded to float; ties keep the earliest point.
float GjkSupport(const double (*points)[3], int count, const double d[3], int* index, double point[3]);
// hA(d) + hB(-d) in float, with its point A[p] - B[q] and pair (p, q).
float GjkMinkowskiSupport(const double (*a)[3], int countA, const double (*b)[3], int countB, const double d[3],
                          double w[3], std::int32_t pair[2]);

#endif
