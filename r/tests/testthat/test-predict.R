# New vectors on a trained map: the winners the programs give, and the errors built on them.

# The cells of the positions file as units, by label.
positions <- function(path, size) {
  text <- readLines(path)
  top <- read.table(text = text[!startsWith(text, "#")][-1], col.names = c("x", "y", "label"))
  stats::setNames(as.integer((top$x - 1) * size + top$y), top$label)
}

test_that("predict places the vectors on the cells that mapgen gives them", {
  program("mapgen")
  for (seed in 1:3) {
    x <- random_table(20 + seed, 120, 4)
    folder <- tempfile()
    dir.create(folder)
    write_vector_file(file.path(folder, "t.vec"), x)
    run_program("mapgen", c("-q", "-e", "10", "-i", file.path(folder, "t.vec"), "-o",
                            file.path(folder, "m")), env = paste0("MAPGEN_SEED=", seed))
    map <- vt_som(x, epochs = 10, seed = seed)
    placed <- predict(map, x)
    expect_identical(placed$unit.classif, unname(positions(file.path(folder, "m.top"),
                                                           map$grid)[rownames(x)]))
    expect_identical(placed$distances, map$distances)
    expect_identical(predict(map), placed)
  }
})

test_that("predict takes new vectors in their order; vt_errors measures them", {
  x <- vt_read(example("iris"))
  map <- vt_som(x, epochs = 20, seed = 5)
  rows <- c(150, 1, 77, 1)
  placed <- predict(map, x[rows, ])
  expect_identical(placed$unit.classif, map$unit.classif[rows])
  # A vector placed on a reference vector lies on it, at distance 0.
  cell <- predict(map, map$codes[c(7, 3), , drop = FALSE])
  expect_identical(cell$unit.classif, c(7L, 3L))
  expect_identical(cell$distances, c(0, 0))
  errors <- vt_errors(map, x)
  expect_equal(errors[["quantization"]], mean(map$distances), tolerance = 1e-6)
  expect_equal(errors[["quantization"]], map$badness / nrow(x), tolerance = 1e-6)
  # The topographic error: the share of vectors whose two nearest cells share no side.
  size <- map$grid
  steps <- t(vapply(seq_len(nrow(x)), function(row) {
    distances <- sqrt(colSums((t(map$codes) - x[row, ])^2))
    nearest <- order(distances)[1:2] - 1
    cells <- cbind(nearest %/% size, nearest %% size)
    abs(cells[1, ] - cells[2, ])
  }, numeric(2)))
  expect_equal(errors[["topographic"]], mean(rowSums(steps) != 1))
  expect_equal(vt_errors(map, x, diagonal = TRUE)[["topographic"]],
               mean(apply(steps, 1, max) != 1))
  expect_error(predict(map, x[, 1:3]), "Vector length 3: the map's is 4", fixed = TRUE)
})
