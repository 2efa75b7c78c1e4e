# clusterview's single-linkage merges as an hclust object: merges by height (clusterview's
# order among equal heights), heights as Euclidean distances, leaves in clusterview's order.
vt_cluster <- function(x, labels = rownames(x)) {
  x <- as_vectors(x)
  tree <- .Call(C_vt_merges, x)
  n <- nrow(x)
  steps <- order(tree$distances)
  # A cluster's id: -row for a row (from 1), the step that made it for a merge.
  step_of <- integer(length(steps))
  step_of[steps] <- seq_along(steps)
  id <- function(core_id) {
    made <- core_id >= n
    result <- -(core_id + 1L)
    result[made] <- step_of[core_id[made] - n + 1L]
    result
  }
  pairs <- tree$pairs[steps, , drop = FALSE]
  merge <- cbind(id(pairs[, 1]), id(pairs[, 2]))
  # The side whose leaves come first in the order stands first, as as.dendrogram reads it.
  leaf_place <- integer(n)
  leaf_place[tree$order] <- seq_len(n)
  first_place <- integer(nrow(merge))
  place <- function(id) if (id < 0) leaf_place[-id] else first_place[id]
  for (step in seq_len(nrow(merge))) {
    places <- c(place(merge[step, 1]), place(merge[step, 2]))
    if (places[2] < places[1]) merge[step, ] <- merge[step, 2:1]
    first_place[step] <- min(places)
  }
  structure(list(merge = merge, height = sqrt(tree$distances[steps]), order = tree$order,
                 labels = labels_of(labels), method = "single", call = match.call(),
                 dist.method = "euclidean"),
            class = "hclust")
}
