# vt_cluster against R's own single linkage on tables without ties.

test_that("vt_cluster gives hclust's merges, heights and groups on tables without ties", {
  for (case in list(c(1, 30, 3), c(2, 80, 5), c(3, 12, 1), c(4, 2, 2))) {
    x <- random_table(case[1], case[2], case[3])
    expect_equal(anyDuplicated(c(dist(x))), 0)  # the fixture has no ties
    ours <- vt_cluster(x)
    theirs <- stats::hclust(dist(x), "single")
    expect_s3_class(ours, "hclust")
    # The same merges; each row's two sides may stand the other way round, as the leaves do.
    expect_identical(t(apply(ours$merge, 1, sort)), t(apply(theirs$merge, 1, sort)))
    expect_equal(ours$height, theirs$height, tolerance = 1e-5)
    expect_identical(ours$labels, rownames(x))
    expect_setequal(ours$order, seq_len(nrow(x)))
    for (k in seq_len(min(6, nrow(x)))) {
      expect_identical(stats::cutree(ours, k), stats::cutree(theirs, k))
    }
  }
})

test_that("the leaves stand in clusterview's order, each cluster's leaves side by side", {
  x <- vt_read(example("animals"))
  tree <- vt_cluster(x)
  dendrogram <- stats::as.dendrogram(tree)
  expect_identical(labels(dendrogram), rownames(x)[tree$order])
  expect_equal(attr(dendrogram, "members"), nrow(x))
  # Merges by height, each joining clusters made before it; every cluster's leaves stand
  # side by side in the order, as plot() needs them.
  expect_false(is.unsorted(tree$height))
  members <- list()
  for (step in seq_len(nrow(tree$merge))) {
    ids <- tree$merge[step, ]
    expect_true(all(ids < step))
    members[[step]] <- unlist(lapply(ids, function(id) if (id < 0) -id else members[[id]]))
    places <- match(members[[step]], tree$order)
    expect_equal(max(places) - min(places) + 1, length(places))
  }
  expect_setequal(members[[nrow(tree$merge)]], seq_len(nrow(x)))
  expect_error(vt_cluster(x[0, ]), "No vectors", fixed = TRUE)
})
