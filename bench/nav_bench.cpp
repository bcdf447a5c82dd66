// Navigation over a village-sized ground: building the mesh when the scene loads, one path across the
// village (a tap far from the farmer), and a frame's steps of the figures walking. The floor of a path
// query is the raw Detour calls it makes on the same mesh.
#include <benchmark/benchmark.h>

#include <array>
#include <utility>
#include <vector>

#include "engine/nav/detour_mesh.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"

namespace {

using qm::nav::GroundPoint;
using qm::nav::Obstacle;
using qm::nav::Vec3;

// A 40 x 60 village: the shop, three stands, four houses, a well, a pond and a fence.
qm::nav::Ground village() {
  qm::nav::Ground ground;
  ground.addRectangle(0, 0, 40, 60);
  for (auto [x0, z0, x1, z1] : std::vector<std::array<float, 4>>{{16, 26, 24, 32},   // shop
                                                                  {4, 40, 8, 43},     // market
                                                                  {32, 40, 36, 43},   // cooperative
                                                                  {18, 44, 22, 47},   // kitchen
                                                                  {3, 50, 7, 54},     // houses
                                                                  {11, 52, 15, 56},
                                                                  {25, 52, 29, 56},
                                                                  {33, 50, 37, 54},
                                                                  {19.5f, 36, 20.5f, 37},  // well
                                                                  {12, 10, 12.3f, 22}}) {  // fence
    ground.obstacles.push_back(Obstacle::box(x0, z0, x1, z1));
  }
  ground.obstacles.push_back({{{27, 8}, {31, 8}, {33, 11}, {31, 14}, {27, 14}, {25, 11}}});  // pond
  return ground;
}

constexpr Vec3 kFrom{2, 0, 2}, kTo{38, 0, 58};

void BM_NavMeshBuildVillage(benchmark::State& state) {
  const auto ground = village();
  for (auto _ : state) benchmark::DoNotOptimize(qm::nav::NavMesh::build(ground));
}

void BM_NavMeshPathAcrossVillage(benchmark::State& state) {
  const auto mesh = qm::nav::NavMesh::build(village()).mesh;
  for (auto _ : state) benchmark::DoNotOptimize(mesh->findPath(kFrom, kTo));
  state.counters["corners"] = static_cast<double>(mesh->findPath(kFrom, kTo).corners.size());
  state.counters["polygons"] = mesh->polygonCount();
}

// The floor: the nearest polygons of both ends, the corridor and its corners, into buffers kept between
// queries, and nothing else.
void BM_DetourPathAcrossVillageFloor(benchmark::State& state) {
  const auto mesh = qm::nav::NavMesh::build(village()).mesh;
  const auto& detour = mesh->detour();
  const Vec3 ext = mesh->settings().searchHalfExtents;
  const float extents[3] = {ext.x, ext.y, ext.z}, from[3] = {kFrom.x, kFrom.y, kFrom.z}, to[3] = {kTo.x, kTo.y, kTo.z};
  std::vector<dtPolyRef> corridor(qm::nav::kMaxCorridorPolygons);
  std::vector<float> straight(3 * qm::nav::kMaxStraightCorners);
  for (auto _ : state) {
    float start[3], end[3];
    dtPolyRef startRef = 0, endRef = 0;
    detour.query->findNearestPoly(from, extents, &detour.filter, &startRef, start);
    detour.query->findNearestPoly(to, extents, &detour.filter, &endRef, end);
    int polys = 0, corners = 0;
    detour.query->findPath(startRef, endRef, start, end, &detour.filter, corridor.data(), &polys,
                           static_cast<int>(corridor.size()));
    detour.query->findStraightPath(start, end, corridor.data(), polys, straight.data(), nullptr, nullptr, &corners,
                                   qm::nav::kMaxStraightCorners);
    benchmark::DoNotOptimize(corners);
    benchmark::DoNotOptimize(straight.data());
  }
}

// One fixed step of eight figures walking to and fro across the village.
void BM_NavAgentsStepEightWalking(benchmark::State& state) {
  const auto mesh = qm::nav::NavMesh::build(village()).mesh;
  const std::vector<std::pair<Vec3, Vec3>> trips = {{{2, 0, 2}, {38, 0, 58}},  {{38, 0, 2}, {2, 0, 58}},
                                                    {{20, 0, 2}, {20, 0, 58}}, {{2, 0, 30}, {38, 0, 30}},
                                                    {{10, 0, 45}, {30, 0, 5}}, {{30, 0, 45}, {10, 0, 5}},
                                                    {{5, 0, 20}, {35, 0, 48}}, {{35, 0, 20}, {5, 0, 48}}};
  std::vector<qm::nav::NavAgent> agents;
  for (const auto& [from, to] : trips) {
    agents.emplace_back(mesh, from);
    agents.back().setDestination(to);
  }
  std::vector<bool> outward(agents.size(), true);
  for (auto _ : state) {
    for (size_t i = 0; i < agents.size(); ++i) {
      auto& agent = agents[i];
      agent.step(1.0f / 50);
      if (agent.remainingDistance() <= agent.stoppingDistance()) {
        outward[i] = !outward[i];
        agent.setDestination(outward[i] ? trips[i].second : trips[i].first);
      }
    }
  }
}

}  // namespace

BENCHMARK(BM_NavMeshBuildVillage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavMeshPathAcrossVillage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourPathAcrossVillageFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavAgentsStepEightWalking)->Unit(benchmark::kMicrosecond);
