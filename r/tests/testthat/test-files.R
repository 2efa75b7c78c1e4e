# mapgen's six files written and read back.

test_that("vt_load reads what vt_save wrote, and vt_save writes it back byte for byte", {
  x <- vt_read(example("iris"))
  map <- vt_som(x, epochs = 40, seed = 8)
  folder <- tempfile()
  dir.create(folder)
  first <- file.path(folder, "first")
  vt_save(map, first, title = "iris.vec")
  loaded <- vt_load(first)
  expect_s3_class(loaded, "vt_som")
  expect_equal(loaded$grid, map$grid)
  expect_equal(loaded$codes, map$codes, tolerance = 1e-5, ignore_attr = TRUE)
  expect_equal(loaded$differences, map$differences, tolerance = 1e-5)
  expect_equal(loaded$spanning_tree, map$spanning_tree, tolerance = 1e-6)
  expect_identical(loaded$log, map$log)
  expect_identical(loaded$shared, map$shared)
  expect_identical(loaded$status, map$status)
  expect_equal(loaded$badness, map$badness, tolerance = 1e-6)
  expect_identical(loaded$worst$label, map$worst$label)
  expect_identical(loaded$epochs, 40L)
  # The positions file lists the vectors by cell: the same cells for the same labels.
  expect_identical(loaded$unit.classif[order(loaded$labels)],
                   map$unit.classif[order(map$labels)])
  second <- file.path(folder, "second")
  vt_save(loaded, second)
  for (extension in extensions) {
    expect_identical(file_bytes(paste0(second, ".", extension)),
                     file_bytes(paste0(first, ".", extension)), label = extension)
  }
  # A loaded map is placed on and drawn like a trained one.
  expect_identical(predict(loaded, x)$unit.classif, map$unit.classif)
  expect_identical(vt_picture(loaded, "png"), vt_picture(map, "png"))
  # Another title changes the PostScript map's title line alone.
  third <- file.path(folder, "third")
  vt_save(loaded, third, title = "other.vec")
  vt_save(map, file.path(folder, "fourth"), title = "other.vec")
  for (extension in extensions) {
    expect_identical(file_bytes(paste0(third, ".", extension)),
                     file_bytes(file.path(folder, paste0("fourth.", extension))), label = extension)
  }
})

test_that("a failed save leaves nothing, and a missing file is the reader's report", {
  map <- vt_som(vt_read(example("animals")), epochs = 3, seed = 1)
  missing_folder <- file.path(tempfile(), "m")
  expect_error(vt_save(map, missing_folder),
               sprintf("Bestand \"%s.map\" kan niet geopend worden", missing_folder),
               fixed = TRUE)
  expect_false(dir.exists(dirname(missing_folder)))
  folder <- tempfile()
  dir.create(folder)
  vt_save(map, file.path(folder, "m"))
  file.remove(file.path(folder, "m.spn"))
  # Named as mapview names a file it finds in neither case.
  expect_error(vt_load(file.path(folder, "m")),
               sprintf("Bestand \"%s.SPN\" niet gevonden", file.path(folder, "m")), fixed = TRUE)
})

test_that("vt_load refuses a damaged file, or one of another run, naming it", {
  folder <- tempfile()
  dir.create(folder)
  small <- vt_som(vt_read(example("animals")), epochs = 3, seed = 1)
  other <- vt_som(vt_read(example("iris")), epochs = 6, seed = 1)  # a map of another size
  vt_save(other, file.path(folder, "other"))
  # (the file, what it holds instead)
  damages <- list(
    list("map", function(text) sub("\t0", "\tzero", text)),
    list("map", function(text) sub("\n[^\n]*\n$", "\n", text)),
    list("dif", function(text) paste0(text, "0.5\t# 1,1 - 2,1\n")),
    list("spn", function(text) paste0(text, "1 1 99 1 1.0\n")),
    list("top", function(text) rawToChar(file_bytes(file.path(folder, "other.top"))))
  )
  for (damage in damages) {
    base <- file.path(folder, "m")
    vt_save(small, base)
    name <- paste0(base, ".", damage[[1]])
    writeBin(charToRaw(damage[[2]](rawToChar(file_bytes(name)))), name)
    expect_error(vt_load(base), name, fixed = TRUE, label = damage[[1]])
  }
})
