/*
 * Decides whether two convex hulls overlap by running GJK over their vertices. The simplex is a
 * set of up to four points of the hulls' difference, each one stored as a pair of vertex indices.
 * Each step finds the point of the simplex nearest the origin with Johnson's subalgorithm, driven
 * by precomputed subset tables. It then drops the points that are not needed and adds the support
 * point opposite that nearest point. The search ends when the gap falls under GjkTouchDistance,
 * four points enclose the origin, the iteration cap is reached, or no subset qualifies.
 */
#include "Gjk.h"

#include <cmath>

#include "Assert.h"
#include "Console.h"

namespace
{
// An outside point whose determinant exceeds this lies beyond the subset.
const double subsetSlack = 1e-5;

double Dot(const double a[3], const double b[3])
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Copy(const double from[3], double to[3])
{
  for (int axis = 0; axis < 3; ++axis)
    to[axis] = from[axis];
}

void Difference(const double a[3], const double b[3], double out[3])
{
  for (int axis = 0; axis < 3; ++axis)
    out[axis] = a[axis] - b[axis];
}

// The point of y that the weights pick out.
void Combine(const double (*y)[3], const int* indices, const double* weights, int count, double out[3])
{
  out[0] = out[1] = out[2] = 0.0;
  for (int k = 0; k < count; ++k)
    for (int axis = 0; axis < 3; ++axis)
      out[axis] += weights[k] * y[indices[k]][axis];
}

// Lists every non-empty subset of n points, smallest first and in lexicographic order within a
// size, with each subset's outside points and the index of the subset one point larger. For n 3
// the order is {0},{1},{2},{0,1},{0,2},{1,2},{0,1,2}, and {0} grows by point 1 into {0,1} at index
// 3.
constexpr GjkSubsetTable MakeSubsetTable(int n)
{
  GjkSubsetTable table{};
  int masks[GjkSubsetTable::maxSubsets] = {};
  for (int size = 1; size <= n; ++size)
  {
    int combination[4] = {0, 1, 2, 3};
    for (;;)
    {
      const int s = table.subsetCount++;
      table.memberCount[s] = size;
      for (int m = 0; m < size; ++m)
      {
        table.members[s][m] = combination[m];
        masks[s] |= 1 << combination[m];
      }
      // Steps to the next combination: the rightmost member below its highest value, n minus size
      // plus its position, is raised, and the members after it follow in a row.
      int i = size - 1;
      while (i >= 0 && combination[i] == n - size + i)
        --i;
      if (i < 0)
        break;
      ++combination[i];
      for (int j = i + 1; j < size; ++j)
        combination[j] = combination[j - 1] + 1;
    }
  }
  for (int s = 0; s < table.subsetCount; ++s)
    for (int k = 0; k < n; ++k)
    {
      if (masks[s] & (1 << k))
        continue;
      const int slot = table.outsideCount[s]++;
      table.outside[s][slot] = k;
      for (int t = 0; t < table.subsetCount; ++t)
        if (masks[t] == (masks[s] | (1 << k)))
          table.grown[s][slot] = t;
    }
  return table;
}

// Built at compile time for 2, 3 and 4 points.
constexpr GjkSubsetTable subsetTables[3] = {MakeSubsetTable(2), MakeSubsetTable(3), MakeSubsetTable(4)};

// Writes the determinants of subset s and of each subset one point larger at that point; true when
// s holds the origin's nearest point.
bool VisitSubset(const double (*y)[3], const GjkSubsetTable& table, int s, GjkDeltas& d)
{
  const int* members = table.members[s];
  // Singletons start with a determinant of 1; every larger subset reads the determinants its
  // one-smaller subsets wrote, and the size-ordered table visits those first.
  if (table.memberCount[s] == 1)
    d.deltas[s][members[0]] = 1.0;
  bool bBad = false;
  d.totals[s] = 0.0;
  for (int m = 0; m < table.memberCount[s]; ++m)
  {
    d.totals[s] += d.deltas[s][members[m]];
    if (d.deltas[s][members[m]] <= 0.0)
      bBad = true;
  }
  for (int j = 0; j < table.outsideCount[s]; ++j)
  {
    const int k = table.outside[s][j];
    double edge[3];
    // The determinant of k in the grown subset sums each member's determinant times its dot
    // product with first member minus k. For y0 (1,0,0) and y1 (-1,0,0), {0} writes 2 for point 1
    // and {1} writes 2 for point 0. {0,1} then has a total of 4 and weights of 0.5 each, which
    // makes the origin itself the nearest point.
    Difference(y[members[0]], y[k], edge);
    double delta = 0.0;
    for (int m = 0; m < table.memberCount[s]; ++m)
      delta += d.deltas[s][members[m]] * Dot(y[members[m]], edge);
    d.deltas[table.grown[s][j]][k] = delta;
    // A positive value past the slack means the nearest point does not lie on s alone, so s is not
    // the answer.
    if (delta > subsetSlack)
      bBad = true;
  }
  return !bBad && d.totals[s] > 0.0;
}

bool AllFinite(const double (*points)[3], int count)
{
  for (int i = 0; i < count; ++i)
    for (int axis = 0; axis < 3; ++axis)
      if (!std::isfinite(points[i][axis]))
        return false;
  return true;
}

// The hull's vertices where it stands; false when a coordinate is not finite.
bool PlaceVertices(const ConvexHull& hull, double (*out)[3])
{
  VORN_ASSERT(hull.vertexCount >= 1 && hull.vertexCount <= ConvexHull::maxVertices, "hull vertex count in range");
  for (int i = 0; i < hull.vertexCount; ++i)
    for (int axis = 0; axis < 3; ++axis)
      out[i][axis] = hull.vertices[i][axis] + hull.translation[axis];
  return AllFinite(out, hull.vertexCount);
}

void StoreWitnesses(GjkQuery* query, const double (*a)[3], const double (*b)[3], const double weights[4])
{
  int aIndices[4];
  int bIndices[4];
  for (int k = 0; k < query->simplexSize; ++k)
  {
    aIndices[k] = query->simplexPairs[k][0];
    bIndices[k] = query->simplexPairs[k][1];
  }
  Combine(a, aIndices, weights, query->simplexSize, query->witnessA);
  Combine(b, bIndices, weights, query->simplexSize, query->witnessB);
  for (int axis = 0; axis < 3; ++axis)
  {
    query->witnessA[axis] += query->hullA->negTranslation[axis];
    query->witnessB[axis] += query->hullA->negTranslation[axis];
  }
}

// Starts the simplex: A[0] - B[0] when none is given.
void StartSimplex(std::int32_t pairs[4][2], std::int32_t* size, int countA, int countB)
{
  VORN_ASSERT(*size >= 0 && *size <= 4, "simplex size from 0 to 4");
  if (*size == 0)
  {
    pairs[0][0] = 0;
    pairs[0][1] = 0;
    *size = 1;
  }
  for (int k = 0; k < *size; ++k)
    VORN_ASSERT(pairs[k][0] >= 0 && pairs[k][0] < countA && pairs[k][1] >= 0 && pairs[k][1] < countB,
                "simplex pair inside both point sets");
}
} // namespace

const GjkSubsetTable& GjkSubsetTableFor(int n)
{
  VORN_ASSERT(n >= 2 && n <= 4, "subset tables exist for 2 to 4 points");
  return subsetTables[n - 2];
}

float GjkSupport(const double (*points)[3], int count, const double d[3], int* index, double point[3])
{
  VORN_ASSERT(count >= 1, "support of a non-empty point set");
  int best = 0;
  // Ties keep the lowest index, since only a strictly larger dot product replaces the best.
  double bestDot = Dot(points[0], d);
  for (int i = 1; i < count; ++i)
  {
    const double dot = Dot(points[i], d);
    if (dot > bestDot)
    {
      best = i;
      bestDot = dot;
    }
  }
  *index = best;
  Copy(points[best], point);
  return static_cast<float>(bestDot);
}

float GjkMinkowskiSupport(const double (*a)[3], int countA, const double (*b)[3], int countB, const double d[3],
                          double w[3], std::int32_t pair[2])
{
  const double negD[3] = {-d[0], -d[1], -d[2]};
  int p = 0;
  int q = 0;
  double pointA[3];
  double pointB[3];
  const float hA = GjkSupport(a, countA, d, &p, pointA);
  const float hB = GjkSupport(b, countB, negD, &q, pointB);
  Difference(pointA, pointB, w);
  pair[0] = p;
  pair[1] = q;
  // hA + hB equals d·pointA minus d·pointB, the support value of the difference at w.
  return hA + hB;
}

int GjkBackup(const double (*y)[3], const GjkSubsetTable& table, const GjkDeltas& d)
{
  int best = -1;
  double bestDistance = 0.0;
  for (int s = 0; s < table.subsetCount; ++s)
  {
    // A subset qualifies only with a positive total and all member determinants positive. It is
    // ranked by the square root of its weighted dot products with its first member, divided by the
    // total, and -1 comes back when none qualifies.
    if (!(d.totals[s] > 0.0))
      continue;
    const int* members = table.members[s];
    bool bValid = true;
    float sum = 0.0f;
    for (int m = 0; m < table.memberCount[s]; ++m)
    {
      bValid = bValid && d.deltas[s][members[m]] > 0.0;
      sum += static_cast<float>(d.deltas[s][members[m]] * Dot(y[members[m]], y[members[0]]));
    }
    if (!bValid)
      continue;
    const double distance = std::sqrt(sum / d.totals[s]);
    if (best < 0 || distance < bestDistance)
    {
      best = s;
      bestDistance = distance;
    }
  }
  if (best < 0)
    PrintErrorLine("backup failed");
  return best;
}

int GjkSubDistance(const double (*y)[3], const GjkSubsetTable& table, int kept[4], double weights[4], double v[3])
{
  GjkDeltas d{};
  int s = 0;
  // The first subset in table order that passes is taken, so smaller subsets are preferred.
  while (s < table.subsetCount && !VisitSubset(y, table, s, d))
    ++s;
  if (s == table.subsetCount)
  {
    PrintErrorLine("comp_sub_dist using backup proc");
    s = GjkBackup(y, table, d);
    if (s < 0)
      return 0;
  }
  const int count = table.memberCount[s];
  for (int m = 0; m < count; ++m)
  {
    kept[m] = table.members[s][m];
    // Weights are the determinants divided by the total, so they add up to 1.
    weights[m] = d.deltas[s][kept[m]] / d.totals[s];
  }
  Combine(y, kept, weights, count, v);
  return count;
}

int GjkSubDistanceBySize(const double (*y)[3], int n, int kept[4], double weights[4], double v[3])
{
  return GjkSubDistance(y, GjkSubsetTableFor(n), kept, weights, v);
}

GjkOutcome GjkDistance(const double (*a)[3], int countA, const double (*b)[3], int countB,
                       std::int32_t simplexPairs[4][2], std::int32_t* simplexSize, double weights[4], double v[3])
{
  StartSimplex(simplexPairs, simplexSize, countA, countB);
  double y[4][3];
  for (int k = 0; k < *simplexSize; ++k)
    Difference(a[simplexPairs[k][0]], b[simplexPairs[k][1]], y[k]);
  for (int iteration = 1;; ++iteration)
  {
    int kept[4] = {0};
    int keptCount = 1;
    // A lone point is its own nearest point, with weight 1.
    if (*simplexSize == 1)
    {
      Copy(y[0], v);
      weights[0] = 1.0;
    }
    else
    {
      keptCount = GjkSubDistanceBySize(y, *simplexSize, kept, weights, v);
      if (keptCount == 0)
        return GjkOutcome::BackupFailed;
    }
    const double negV[3] = {-v[0], -v[1], -v[2]};
    double w[3];
    std::int32_t pair[2];
    // g is v·v minus v·w, the gap between the current distance and what the support point can
    // still gain.
    const double g = Dot(v, v) + GjkMinkowskiSupport(a, countA, b, countB, negV, w, pair);
    // kept comes back in ascending order, so kept[k] is never below k, and copying forward
    // overwrites nothing still to be read.
    for (int k = 0; k < keptCount; ++k)
    {
      simplexPairs[k][0] = simplexPairs[kept[k]][0];
      simplexPairs[k][1] = simplexPairs[kept[k]][1];
      Copy(y[kept[k]], y[k]);
    }
    *simplexSize = keptCount;
    if (std::fabs(g) < GjkTouchDistance)
      return GjkOutcome::Converged;
    // A fifth point has no tables; four kept points hold the origin between them.
    if (keptCount == 4)
      return GjkOutcome::Enclosed;
    if (iteration == GjkMaxIterations)
      return GjkOutcome::IterationCap;
    // The support point goes after the kept ones; pair records which vertices made it.
    simplexPairs[keptCount][0] = pair[0];
    simplexPairs[keptCount][1] = pair[1];
    Copy(w, y[keptCount]);
    *simplexSize = keptCount + 1;
  }
}

int GjkQueryDistance(GjkQuery* query)
{
  VORN_ASSERT(query && query->hullA && query->hullB, "a query with both hulls");
  double a[ConvexHull::maxVertices][3];
  double b[ConvexHull::maxVertices][3];
  // A non-finite vertex ends the query with 0, which GjkIntersect reads as overlap.
  if (!PlaceVertices(*query->hullA, a) || !PlaceVertices(*query->hullB, b))
    return 0;
  double weights[4];
  double v[3];
  const GjkOutcome outcome = GjkDistance(a, query->hullA->vertexCount, b, query->hullB->vertexCount,
                                         query->simplexPairs, &query->simplexSize, weights, v);
  // A failed backup and an enclosed origin also give 0, so they count as overlap too.
  if (outcome == GjkOutcome::BackupFailed || outcome == GjkOutcome::Enclosed)
    return 0;
  // Written so that a distance that is not a number touches.
  if (!(std::sqrt(Dot(v, v)) >= GjkTouchDistance))
    return 0;
  StoreWitnesses(query, a, b, weights);
  return 1;
}

int GjkIntersect(GjkQuery* query)
{
  // 1 from the distance query means the hulls are apart and the witnesses are set, so 0 is
  // returned for no intersection.
  if (GjkQueryDistance(query) == 1)
  {
    query->witnessValid = 1;
    return 0;
  }
  return 1;
}
