#ifndef VORN_TESTS_TOOLS_MESHCHECKS_H
#define VORN_TESTS_TOOLS_MESHCHECKS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <tuple>
#include <vector>

#include "MD2Reader.h"
#include "Model.h"

// What a frame's triangles make, with vertices at the same place taken as one point.
struct MeshReport
{
  // Directed edges without as many partners running the other way: holes or flipped faces.
  int unmatchedEdges = 0;
  int degenerateTriangles = 0;
  int components = 0;
  // Pieces whose faces enclose a negative volume: wound clockwise seen from outside.
  int insideOutComponents = 0;
  // The widest angle, in degrees, between two triangles that share a vertex of the file.
  double widestSharedAngle = 0.0;
};

inline double DotOf(const Vec3& a, const Vec3& b)
{
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

inline double Det3(const Vec3& a, const Vec3& b, const Vec3& c)
{
  const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z, cx = c.x, cy = c.y, cz = c.z;
  return ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
}

inline MeshReport CheckFrame(const ModelFrame& frame, const std::vector<ModelTriangle>& triangles)
{
  MeshReport report;
  // Weld by exact position: the file stores each position once per frame as bytes.
  std::map<std::tuple<float, float, float>, int> welded;
  std::vector<int> pointOf(frame.vertices.size());
  for (std::size_t i = 0; i < frame.vertices.size(); ++i)
  {
    const Vec3& v = frame.vertices[i];
    pointOf[i] = welded.emplace(std::make_tuple(v.x, v.y, v.z), static_cast<int>(welded.size())).first->second;
  }
  std::vector<int> parent(welded.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&parent](int a)
  {
    while (parent[a] != a)
      a = parent[a] = parent[parent[a]];
    return a;
  };
  std::map<std::pair<int, int>, int> edges;
  std::vector<std::vector<Vec3>> normalsAt(frame.vertices.size());
  for (const ModelTriangle& t : triangles)
  {
    const int p[3] = {pointOf[t.vertexIndices[0]], pointOf[t.vertexIndices[1]], pointOf[t.vertexIndices[2]]};
    if (p[0] == p[1] || p[1] == p[2] || p[0] == p[2])
    {
      ++report.degenerateTriangles;
      continue;
    }
    for (int k = 0; k < 3; ++k)
    {
      ++edges[{p[k], p[(k + 1) % 3]}];
      parent[find(p[k])] = find(p[(k + 1) % 3]);
    }
    const Vec3& a = frame.vertices[t.vertexIndices[0]];
    const Vec3& b = frame.vertices[t.vertexIndices[1]];
    const Vec3& c = frame.vertices[t.vertexIndices[2]];
    const Vec3 n = Cross(b - a, c - a);
    const double length = std::sqrt(DotOf(n, n));
    if (length < 1e-9)
    {
      ++report.degenerateTriangles;
      continue;
    }
    for (int k = 0; k < 3; ++k)
      normalsAt[t.vertexIndices[k]].push_back(n / static_cast<float>(length));
  }
  for (const auto& [edge, count] : edges)
  {
    const auto back = edges.find({edge.second, edge.first});
    if (back == edges.end() || back->second != count)
      ++report.unmatchedEdges;
  }
  std::map<int, double> volumes;
  for (const ModelTriangle& t : triangles)
    volumes[find(pointOf[t.vertexIndices[0]])] +=
        Det3(frame.vertices[t.vertexIndices[0]], frame.vertices[t.vertexIndices[1]],
             frame.vertices[t.vertexIndices[2]]) /
        6.0;
  report.components = static_cast<int>(volumes.size());
  for (const auto& [root, volume] : volumes)
    if (volume <= 0.0)
      ++report.insideOutComponents;
  for (const std::vector<Vec3>& normals : normalsAt)
    for (std::size_t i = 0; i < normals.size(); ++i)
      for (std::size_t j = i + 1; j < normals.size(); ++j)
      {
        const double cosine = std::clamp(DotOf(normals[i], normals[j]), -1.0, 1.0);
        report.widestSharedAngle = std::max(report.widestSharedAngle, std::acos(cosine) * 180.0 / M_PI);
      }
  return report;
}

// A model read from MD2 bytes by the game's reader; owns the frames the reader hands over.
struct ReadModel
{
  CModel model;
  bool bRead = false;

  explicit ReadModel(const std::vector<unsigned char>& bytes)
  {
    CMD2Reader reader;
    bRead = reader.ReadFromMemory(&model, bytes.data(), bytes.size());
    if (bRead)
      model.ComputeBoundingBox();
  }
  ~ReadModel()
  {
    for (ModelFrame* frame : model.frames)
      delete frame;
  }
  ReadModel(const ReadModel&) = delete;
  ReadModel& operator=(const ReadModel&) = delete;

  const std::vector<ModelTriangle>& Triangles() const { return model.frames[0]->triangles; }
};

#endif
