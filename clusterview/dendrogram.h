// The tree of merges on the graphics screen.
//   draw_dendrogram  on the open screen: writes the labels in the arranged order at the left and
//                    draws three lines per merge record, waits for a key and closes the screen
#pragma once

#include "clusterview/merge_records.h"
#include "common/vector_file.h"

void draw_dendrogram(const vector_table& table, int longest_label_length,
                     const merge_record* merges, int merge_count, float largest_merge_distance);
