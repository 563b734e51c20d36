/*
 * Answers nearest-node, distance and route questions on the level's road graph. awake() has to run
 * before a search: it drops bad edges and builds adjacency_ from the rest. The path queries all
 * end in dijkstra(), which fills a distance and a predecessor for each node; distance() reads the
 * first, and shortestPath() walks back along the second.
 */
#include "level/RoadGraph.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <limits>
#include <queue>

using namespace platform;

namespace {
float groundDistance(Vec3 a, Vec3 b) {
    // Height is left out: from (0, 0, 0) to (3, 10, 4) is 5.
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}
} // namespace

void RoadGraph::describe(TypeInfo<RoadGraph>& t) {
    t.CC_FIELD(RoadGraph, nodes).CC_FIELD(RoadGraph, edges);
}

void RoadGraph::awake() {
    const int n = static_cast<int>(nodes.size());
    // Bad edges leave the list itself: the autopilot reads the edges as well as the search.
    size_t index = 0;
    std::erase_if(edges, [&](const std::vector<int>& e) {
        const bool bad = e.size() != 2 || e[0] < 0 || e[1] < 0 || e[0] >= n || e[1] >= n;
        if (bad)
            Log::error(object()->path() + ": RoadGraph edge " + std::to_string(index) +
                       " does not join two of its " + std::to_string(n) + " nodes; left out");
        // Counted for good and bad edges alike, so a logged number is the edge's place in the list
        // before the removal.
        ++index;
        return bad;
    });
    adjacency_.assign(nodes.size(), {});
    for (const auto& e : edges) {
        const float d =
            groundDistance(nodes[static_cast<size_t>(e[0])], nodes[static_cast<size_t>(e[1])]);
        adjacency_[static_cast<size_t>(e[0])].push_back({e[1], d});
        adjacency_[static_cast<size_t>(e[1])].push_back({e[0], d});
    }
}

int RoadGraph::nearestNode(Vec3 p) const {
    int best = -1;
    float bestD = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const float d = groundDistance(p, nodes[i]);
        // The strict comparison keeps the lowest index when two nodes are equally near.
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void RoadGraph::dijkstra(const std::vector<std::pair<int, float>>& starts,
                         const std::vector<std::pair<int, int>>& closed, std::vector<float>& dist,
                         std::vector<int>& prev) const {
    // The order inside a pair does not matter: closing {2, 5} bars the way from 2 to 5 and from 5
    // to 2.
    auto isClosed = [&](int u, int v) {
        for (auto [a, b] : closed)
            if ((a == u && b == v) || (a == v && b == u)) return true;
        return false;
    };
    const size_t n = nodes.size();
    dist.assign(n, std::numeric_limits<float>::infinity());
    prev.assign(n, -1);
    // Before awake(), or after a change in the number of nodes, the lists do not match; every node
    // then stays unreachable instead of being indexed out of range.
    if (adjacency_.size() != n) return;
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    for (auto [from, cost] : starts) {
        if (from < 0 || static_cast<size_t>(from) >= n) continue;
        // A node given twice as a start keeps its lower cost.
        if (cost < dist[static_cast<size_t>(from)]) {
            dist[static_cast<size_t>(from)] = cost;
            open.push({cost, from});
        }
    }
    while (!open.empty()) {
        auto [d, u] = open.top();
        open.pop();
        // A node is queued again whenever a shorter way turns up, and old entries stay in the
        // queue. Queued at 9 and then at 7, it is handled at 7; the entry with 9 is skipped here.
        if (d > dist[static_cast<size_t>(u)]) continue;
        for (auto [v, w] : adjacency_[static_cast<size_t>(u)]) {
            if (!closed.empty() && isClosed(u, v)) continue;
            if (d + w < dist[static_cast<size_t>(v)]) {
                dist[static_cast<size_t>(v)] = d + w;
                prev[static_cast<size_t>(v)] = u;
                open.push({d + w, v});
            }
        }
    }
}

std::vector<float> RoadGraph::distancesFrom(int from) const {
    return distancesFrom({{from, 0.0f}}, nullptr);
}

std::vector<float> RoadGraph::distancesFrom(const std::vector<std::pair<int, float>>& starts,
                                            std::vector<int>* prev,
                                            const std::vector<std::pair<int, int>>& closed) const {
    std::vector<float> dist;
    std::vector<int> p;
    dijkstra(starts, closed, dist, p);
    if (prev) *prev = std::move(p);
    return dist;
}

float RoadGraph::distance(int from, int to) const {
    const std::vector<float> d = distancesFrom(from);
    return to >= 0 && static_cast<size_t>(to) < d.size() ? d[static_cast<size_t>(to)]
                                                         : std::numeric_limits<float>::infinity();
}

std::vector<int> RoadGraph::shortestPath(int from, int to) const {
    std::vector<int> prev;
    const std::vector<float> dist = distancesFrom({{from, 0.0f}}, &prev);
    // A `from` outside the graph leaves all distances infinite, so it ends here too. With `from`
    // equal to `to` the path is that one node.
    if (to < 0 || static_cast<size_t>(to) >= dist.size() ||
        dist[static_cast<size_t>(to)] == std::numeric_limits<float>::infinity())
        return {};
    std::vector<int> path;
    // Runs backwards from the goal until the start, whose predecessor is -1.
    for (int v = to; v != -1; v = prev[static_cast<size_t>(v)])
        path.push_back(v);
    std::reverse(path.begin(), path.end());
    return path;
}
