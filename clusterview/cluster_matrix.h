// Both passes of the clustering on a matrix alone, with the results as plain records: the
// form in which another implementation of the passes is compared with these.
//   cluster_matrix  ordering pass, then display pass, over count vectors whose squared
//                   differences stand in matrix (by file position)
#pragma once

#include "clusterview/merge_clustering.h"
#include "clusterview/merge_records.h"

clustering_result cluster_matrix(const float* const* matrix, int count);
