#include "views/PaneHeightShare.h"

#include <algorithm>

namespace {

int LeastRows(const PaneHeightShare::Pane& pane) {
    return std::max(1, std::min(pane.rows, PaneHeightShare::kLeastRows));
}

// Shares spare among the panes in proportion to their weights; what rounding leaves goes to the
// first panes, one pixel each.
void Spread(int spare, const std::vector<long long>& weights, std::vector<int>& heights) {
    long long total = 0;
    for (long long weight : weights) total += weight;
    if (spare <= 0 || total <= 0) return;
    int given = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        const int share = int(spare * weights[i] / total);
        heights[i] += share;
        given += share;
    }
    for (size_t i = 0; given < spare && i < heights.size(); ++i, ++given) ++heights[i];
}

}  // namespace

std::vector<int> PaneHeightShare::Share(int height, const std::vector<Pane>& panes) {
    std::vector<int> heights;
    std::vector<int> wanted;
    int least = 0;
    int all = 0;
    for (const Pane& pane : panes) {
        const int rowHeight = std::max(1, pane.rowHeight);
        heights.push_back(pane.overhead + rowHeight * LeastRows(pane));
        wanted.push_back(pane.overhead + rowHeight * std::max(LeastRows(pane), pane.rows));
        least += heights.back();
        all += wanted.back();
    }
    std::vector<long long> weights;
    if (height >= all) {
        heights = wanted;
        for (const Pane& pane : panes) weights.push_back(std::max(1, pane.rows));
        Spread(height - all, weights, heights);
    } else {
        for (size_t i = 0; i < panes.size(); ++i) weights.push_back(wanted[i] - heights[i]);
        Spread(height - least, weights, heights);
    }
    return heights;
}
