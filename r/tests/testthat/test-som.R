# vt_som against mapgen: the same six files, byte for byte, and results that agree with them.

test_that("vt_som gives the golden files of mapgen on the bundled examples", {
  # (example, MAPGEN_SEED of the golden run; both ran mapgen -e 100 -i NAME.vec)
  for (case in list(c("animals", 13), c("iris", 23))) {
    x <- vt_read(example(case[1]))
    map <- vt_som(x, seed = as.integer(case[2]))
    base <- tempfile()
    vt_save(map, base, title = paste0(case[1], ".vec"))
    golden <- test_path("golden", paste0(case[1], "_e100"))
    for (extension in extensions) {
      expect_identical(file_bytes(paste0(base, ".", extension)),
                       file_bytes(file.path(golden, paste0("out.", extension))),
                       label = paste(case[1], extension))
    }
    expect_identical(map$log, rawToChar(file_bytes(file.path(golden, "out.log"))))
  }
})

# (what, the table, vt_som's arguments; mapgen's options are the same ones)
trainings <- list(
  list("digits, 3 epochs", function() vt_read(project_example("digits")),
       list(epochs = 3, seed = 2)),
  list("iris, -m 6 -s 3", function() vt_read(example("iris")),
       list(epochs = 30, size = 6, start = 3, seed = 4)),
  list("random, 1 value", function() random_table(11, 40, 1),
       list(epochs = 20, start = NULL, seed = 7)),
  list("random, seed -5", function() random_table(12, 150, 5), list(epochs = 15, seed = -5)),
  list("random, -s 1 -m 1", function() random_table(13, 9, 3),
       list(epochs = 4, size = 1, start = 1, seed = 3))
)

mapgen_options <- function(arguments) {
  options <- character()
  for (name in c("epochs", "size", "start")) {
    if (!is.null(arguments[[name]])) {
      options <- c(options, c(epochs = "-e", size = "-m", start = "-s")[[name]],
                   arguments[[name]])
    }
  }
  options
}

test_that("vt_som and vt_save give mapgen's files and status on examples and random tables", {
  program("mapgen")
  for (training in trainings) {
    x <- training[[2]]()
    folder <- tempfile()
    dir.create(folder)
    input <- file.path(folder, "table.vec")
    # digits.vec holds more than its labels on its label lines: the file as it is.
    if (startsWith(training[[1]], "digits")) file.copy(project_example("digits"), input)
    else write_vector_file(input, x)
    arguments <- training[[3]]
    status <- run_program("mapgen", c("-q", "-i", input, "-o", file.path(folder, "program"),
                                      mapgen_options(arguments)),
                          env = paste0("MAPGEN_SEED=", arguments$seed))
    map <- do.call(vt_som, c(list(x), arguments))
    expect_equal(map$status, status, label = training[[1]])
    vt_save(map, file.path(folder, "package"), title = input)
    for (extension in extensions) {
      expect_identical(file_bytes(file.path(folder, paste0("package.", extension))),
                       file_bytes(file.path(folder, paste0("program.", extension))),
                       label = paste(training[[1]], extension))
    }
  }
})

test_that("the fields of vt_som are those of the files", {
  x <- vt_read(example("animals"))
  map <- vt_som(x, seed = 1)
  base <- tempfile()
  vt_save(map, base)
  lines <- function(extension) {
    text <- readLines(paste0(base, ".", extension))
    trimws(text[!startsWith(text, "#")])
  }
  size <- map$grid
  expect_equal(lines("map")[1:2], as.character(c(size, ncol(x))))
  # The map file lists cell (1, 1), (1, 2), ...: the rows of codes.
  expect_equal(lines("map")[-(1:2)], sprintf("%f", t(map$codes)))
  expect_equal(dim(map$codes), c(size^2, ncol(x)))
  expect_equal(colnames(map$codes), colnames(x))
  # The positions file: each vector's cell, in the order of the cells.
  top <- read.table(text = lines("top")[-1], col.names = c("x", "y", "label"))
  unit <- (top$x - 1) * size + top$y
  expect_equal(map$unit.classif[match(top$label, rownames(x))], unit)
  expect_equal(sum(map$distances), map$badness, tolerance = 1e-6)
  expect_equal(max(map$distances), map$worst$distance, tolerance = 1e-6)
  expect_equal(rownames(x)[which.max(map$distances)], map$worst$label)
  # The difference file: right neighbours row by row, then upper ones column by column.
  right <- map$differences[, , 1]
  up <- map$differences[, , 2]
  expected <- c(sprintf("%f", right[-size, ]), sprintf("%f", t(up[, -size])))
  expect_equal(sub("\t.*", "", lines("dif")[-1]), expected)
  expect_true(all(is.na(right[size, ])) && all(is.na(up[, size])))
  spn <- read.table(paste0(base, ".spn"), col.names = names(map$spanning_tree))
  expect_equal(spn[, 1:4], map$spanning_tree[, 1:4], ignore_attr = TRUE)
  expect_equal(sprintf("%f", spn$length), sprintf("%f", map$spanning_tree$length))
  expect_equal(map$status, 2L)
  log <- strsplit(map$log, "\n")[[1]]
  expect_equal(paste(map$shared[, 1], "==", map$shared[, 2]), grep(" == ", log, value = TRUE))
})

test_that("a data frame, labels and the seed are taken as a user gives them", {
  x <- vt_read(example("iris"))
  map <- vt_som(x, epochs = 5, seed = 9)
  frame <- as.data.frame(x)
  frame$petals <- as.integer(round(frame[[4]]))  # integer columns count as numbers
  from_frame <- vt_som(frame[, 1:4], labels = rownames(x), epochs = 5, seed = 9)
  expect_identical(unname(from_frame$codes), unname(map$codes))
  expect_identical(from_frame$log, map$log)
  # Labels: rows numbered without row names; factors and numbers turned into text.
  unnamed <- unname(x)
  numbered <- vt_som(unnamed, epochs = 5, seed = 9)
  expect_identical(numbered$labels, as.character(seq_len(nrow(x))))
  species <- factor(substr(rownames(x), 1, 2))
  by_factor <- vt_som(unnamed, labels = species, epochs = 5, seed = 9)
  expect_identical(by_factor$labels, as.character(species))
  # Without a seed, the clock's 16 bits; the map's seed trains the same map again.
  clocked <- vt_som(x, epochs = 5)
  expect_true(clocked$seed >= 0 && clocked$seed < 65536)
  expect_identical(vt_som(x, epochs = 5, seed = clocked$seed)$codes, clocked$codes)
  expect_output(print(map), "trained on 150 vectors of 4 values")
  expect_output(print(summary(map)), sprintf("Badness.*: %f", map$badness))
})
