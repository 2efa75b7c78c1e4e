// clusterview as calls: the merge clustering of a table and the tree on the screen, for the
// program and for a library caller alike.
//   order_pass           the spanning forest of the table's vectors, then the ordering pass: the
//                        table (references layout) arranged in leaf order. With a progress
//                        stream, the texts and dots that clusterview shows; without, none. A
//                        table whose vectors do not form one tree ends with the report naming
//                        file_name
//   display_pass         the merges found again over the arranged order, as clusterview draws
//                        them: records in display order, with every group's position
//   cluster_values       both passes over values (vector_values.h, checked): leaf order as
//                        rows, merges with their distances (sums of squared differences) in
//                        clusterview's order and by its tie rules
//   show_tree            the screen session on a table after the ordering pass: start-up, the
//                        display pass, the tree, the key wait and the close
//   clusterview_picture  clusterview's picture of the values as bytes (memory_picture.h): the
//                        same as BGI_PNG or BGI_SVG give for a file of the same vectors
// The thread's cancel check (call_control.h) is asked at every step of both passes.
#pragma once

#include <string>

#include "clusterview/fast_merges.h"
#include "clusterview/merge_records.h"
#include "common/vector_file.h"
#include "common/vector_values.h"
#include "screen/memory_picture.h"

merge_plan order_pass(vector_table& table, const char* file_name, const output_file* progress,
                      float* largest_merge_distance);
clustering_result display_pass(const vector_table& table, const merge_plan& plan,
                               float largest_merge_distance);
clustering_result cluster_values(const vector_values& vectors);
void show_tree(const vector_table& table, const merge_plan& plan, float largest_merge_distance);
std::string clusterview_picture(const vector_values& vectors, const picture_request& request);
