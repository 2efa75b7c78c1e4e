/*
 * Repeated full scans drive both passes: each merge looks at all pairs again, so a pass takes time
 * cubic in count. The entries' group fields are the only record of membership, and both passes
 * renumber them from the current positions. The display pass therefore needs the order already
 * arranged, and it overwrites the group numbers that the ordering pass left.
 */
#include "clusterview/merge_clustering.h"

closest_groups find_closest_groups(vector_entry* const* order, int count,
                                   const float* const* matrix) {
  closest_groups best;
  for (int i = 0; i < count; ++i) {
    const float* row = matrix[order[i]->ordinal];
    for (int j = i + 1; j < count; ++j) {
      // The search starts at the bound, so an infinite or NaN cell fails the comparison below and
      // is passed over.
      float d = row[order[j]->ordinal];
      // Strictly less: an equal pair later in the scan never replaces the first.
      if (d < best.distance && order[i]->group != order[j]->group) {
        best.found = true;
        best.distance = d;
        best.a = order[i]->group;
        best.b = order[j]->group;
      }
    }
  }
  return best;
}

bool order_leaves(vector_entry** order, int count, const float* const* matrix,
                  vector_entry** order_copy, float* largest_merge_distance, FILE* progress) {
  *largest_merge_distance = 0;
  for (int i = 0; i < count; ++i) order[i]->group = i;
  for (int merge = 1; merge < count; ++merge) {
    if (progress) {
      fputc('.', progress);
      fflush(progress);
    }
    closest_groups c = find_closest_groups(order, count, matrix);
    if (!c.found) return false;
    for (int i = 0; i < count; ++i) order_copy[i] = order[i];
    int k = 0;
    while (order[k]->group != c.a && order[k]->group != c.b) ++k;
    // From k on: first both groups' members in their order, now all in group a, then the
    // others in theirs. Everything before k stays where it is.
    int next = k;
    // Reads the copy, since order is overwritten on the way. Relabelling here lets the next loop
    // tell the others by c.a alone.
    for (int i = k; i < count; ++i) {
      vector_entry* entry = order_copy[i];
      if (entry->group == c.a || entry->group == c.b) {
        entry->group = c.a;
        order[next++] = entry;
      }
    }
    for (int i = k; i < count; ++i) {
      if (order_copy[i]->group != c.a) order[next++] = order_copy[i];
    }
    *largest_merge_distance = c.distance;
  }
  if (progress) fputc('\n', progress);
  return true;
}

int display_merges(vector_entry* const* order, int count, const float* const* matrix,
                   group_position* group_positions, merge_record* merges) {
  for (int i = 0; i < count; ++i) {
    order[i]->group = i;
    group_positions[i] = {0, static_cast<float>(i), false};
  }
  for (int m = 0; m < count - 1; ++m) {
    closest_groups c = find_closest_groups(order, count, matrix);
    if (!c.found) return m;
    group_position& a = group_positions[c.a];
    const group_position& b = group_positions[c.b];
    // Must come before the next assignment, which changes group_positions through the reference a.
    merges[m] = {c.distance, c.a, c.b, a, b};
    // Midpoint of the two rows whatever the group sizes: rows 0.5 and 2 give 1.25.
    a = {c.distance, static_cast<float>((static_cast<double>(a.row) + b.row) / 2.0), true};
    for (int i = 0; i < count; ++i) {
      if (order[i]->group == c.b) order[i]->group = c.a;
    }
  }
  return count - 1;
}
