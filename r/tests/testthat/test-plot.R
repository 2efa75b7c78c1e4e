# The pictures: mapview's bytes, drawn as they are; the views of R graphics.

test_that("vt_picture draws mapview's golden pictures of the golden maps", {
  for (case in list(c("animals", 13), c("iris", 23))) {
    map <- vt_som(vt_read(example(case[1])), seed = as.integer(case[2]))
    golden <- test_path("golden", paste0(case[1], "_e100_vga.png"))
    expect_identical(png::readPNG(vt_picture(map, "png")), png::readPNG(golden))
  }
})

test_that("vt_picture gives mapview's pictures of the saved files", {
  program("mapview")
  map <- vt_som(vt_read(example("animals")), epochs = 30, seed = 3)
  base <- tempfile()
  vt_save(map, base)
  for (adapter in c("vga", "ega")) {
    png <- paste0(base, ".png")
    svg <- paste0(base, ".svg")
    run_program("mapview", base, env = c(paste0("BGI_PNG=", png), paste0("BGI_SVG=", svg),
                                         paste0("BGI_ADAPTER=", adapter)))
    expect_identical(vt_picture(map, "png", adapter), file_bytes(png), label = adapter)
    expect_identical(vt_picture(map, "svg", adapter), file_bytes(svg), label = adapter)
  }
})

test_that("plot draws mapview's pixels, and the views of the map's values", {
  map <- vt_som(vt_read(example("animals")), seed = 13)
  picture <- png::readPNG(vt_picture(map, "png"))
  drawn <- tempfile(fileext = ".png")
  grDevices::png(drawn, width = ncol(picture), height = nrow(picture))
  plot(map)
  grDevices::dev.off()
  expect_equal(png::readPNG(drawn)[, , 1:3], picture[, , 1:3])

  # The U-matrix: a corner's mean of its two differences, an inner cell's of its four.
  means <- vectortools:::neighbour_means(map$differences)
  d <- map$differences
  expect_equal(means[1, 1], mean(c(d[1, 1, 1], d[1, 1, 2])))
  expect_equal(means[2, 3], mean(c(d[2, 3, 1], d[1, 3, 1], d[2, 3, 2], d[2, 2, 2])))
  grDevices::png(tempfile(fileext = ".png"))
  on.exit(grDevices::dev.off())
  for (type in c("dist.neighbours", "counts", "property")) {
    expect_identical(plot(map, type, property = 6), map, label = type)
  }
  expect_error(plot(map, "kite"), "'arg' should be one of")
})
