#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <vector>

// The level's roads as a graph, written by the level generator: where a rider can go. Nodes are
// world points (road ends, crossings, bends, and a node at each delivery point and cool zone);
// edges join two nodes along a road or a short spur. The autopilot plans its routes on it.
class RoadGraph : public platform::Behaviour {
public:
    std::vector<platform::Vec3> nodes;   // world positions, metres
    std::vector<std::vector<int>> edges; // pairs of node indices, both ways

    // Refuses edges that name no node (logged) so that a bad file cannot send a search astray.
    void awake() override;

    // The node nearest to `p` on the ground plane; -1 without nodes.
    int nearestNode(platform::Vec3 p) const;
    // Node indices from `from` to `to` along the shortest way, both included; empty when there
    // is no way. Lengths are measured on the ground plane.
    std::vector<int> shortestPath(int from, int to) const;
    // Length of the shortest way, metres; infinity when there is none.
    float distance(int from, int to) const;
    // Shortest lengths from `from` to every node (infinity where unreachable).
    std::vector<float> distancesFrom(int from) const;
    // The same from several starts, each already `cost` metres away, never using the edges in
    // `closed` (pairs of node indices); `prev` (when given) gets each node's predecessor on its
    // shortest way, -1 at a start.
    std::vector<float> distancesFrom(const std::vector<std::pair<int, float>>& starts,
                                     std::vector<int>* prev,
                                     const std::vector<std::pair<int, int>>& closed = {}) const;

    static void describe(platform::TypeInfo<RoadGraph>& t);

private:
    void dijkstra(const std::vector<std::pair<int, float>>& starts,
                  const std::vector<std::pair<int, int>>& closed, std::vector<float>& dist,
                  std::vector<int>& prev) const;
    std::vector<std::vector<std::pair<int, float>>> adjacency_;
};
