# The training, as MAPGEN_SEED=seed mapgen on a vector file of the same vectors; without a
# seed, the clock's, as mapgen's without MAPGEN_SEED.
vt_som <- function(x, labels = rownames(x), epochs = 100, size = NULL, start = 2, seed = NULL) {
  x <- as_vectors(x)
  map <- .Call(C_vt_train, x, labels_of(labels), epochs, size, start, seed)
  colnames(map$codes) <- colnames(x)
  structure(map, class = "vt_som")
}

print.vt_som <- function(x, ...) {
  cat(sprintf("A self-organising map of %d x %d cells trained on %d vectors of %d values",
              x$grid, x$grid, length(x$unit.classif), ncol(x$codes)))
  if (is.na(x$seed)) cat(",\nread from files") else
    cat(sprintf(",\n%d epochs from seed %d", x$epochs, x$seed))
  cat(sprintf("; status %d (%d pairs of neighbours share a cell)\n", x$status, nrow(x$shared)))
  invisible(x)
}

summary.vt_som <- function(object, ...) {
  counts <- tabulate(object$unit.classif, object$grid^2)
  structure(list(map = object, badness = object$badness, worst = object$worst,
                 quantization = object$badness / length(object$unit.classif),
                 cells_used = sum(counts > 0), most = max(counts)),
            class = "summary.vt_som")
}

print.summary.vt_som <- function(x, ...) {
  print(x$map)
  cat(sprintf("Badness (sum of the distances to the cells): %f\n", x$badness))
  cat(sprintf("Mean distance to the cell: %f\n", x$quantization))
  cat(sprintf("Worst: %f (%s)\n", x$worst$distance, x$worst$label))
  cat(sprintf("Cells holding vectors: %d of %d, at most %d in one\n", x$cells_used,
              x$map$grid^2, x$most))
  invisible(x)
}

# The winning cells of new vectors: the same search as the training's last one. Without new
# vectors, those of the vectors trained on.
predict.vt_som <- function(object, newdata, ...) {
  if (missing(newdata)) {
    return(list(unit.classif = object$unit.classif, distances = object$distances))
  }
  .Call(C_vt_place, object, as_vectors(newdata))
}

# Quantization error (the mean distance to the winning cells) and topographic error (the
# share of vectors whose two nearest cells are no neighbours: side by side, or with diagonal
# any of the eight around).
vt_errors <- function(object, x, diagonal = FALSE) {
  .Call(C_vt_map_errors, object, as_vectors(x), isTRUE(diagonal))
}
