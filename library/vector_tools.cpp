#include "library/vector_tools.h"

std::string map_set_picture(const mapgen_files& files, const map_set_names& names,
                            const picture_request& request) {
  map_sources sources;
  sources.dif = map_source{names.dif, &files.dif};
  sources.spn = map_source{names.spn, &files.spn};
  sources.top = map_source{names.top, &files.top};
  return mapview_picture(sources, request);
}

// A map from values has no files, so the reports name none.
std::string trained_map_picture(const trained_map& map, const picture_request& request) {
  return map_set_picture(format_files(map, "", "mapgen"), map_set_names{}, request);
}

std::vector<linkage_row> linkage_of(const clustering_result& clustering) {
  size_t n = clustering.leaf_order.size();
  // The display pass numbers the groups by their first place in the leaf order; a merge keeps
  // group a's number for the new group.
  std::vector<int> id(n), size(n, 1);
  for (size_t g = 0; g < n; ++g) id[g] = clustering.leaf_order[g];
  std::vector<linkage_row> rows;
  rows.reserve(clustering.merges.size());
  for (size_t m = 0; m < clustering.merges.size(); ++m) {
    const merge_record& merge = clustering.merges[m];
    int joined = size[merge.a] + size[merge.b];
    rows.push_back(linkage_row{id[merge.a], id[merge.b], merge.distance, joined});
    id[merge.a] = static_cast<int>(n + m);
    size[merge.a] = joined;
  }
  return rows;
}
