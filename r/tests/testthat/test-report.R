# mapreport's page of a map and the vectors it was trained on.

test_that("vt_report gives the page that mapreport writes for the saved map", {
  program("mapreport")
  for (name in c("animals", "iris")) {
    x <- vt_read(example(name))
    map <- vt_som(x, seed = 1)
    folder <- tempfile()
    dir.create(folder)
    vt_save(map, file.path(folder, "map"), title = example(name))
    page <- file.path(folder, "page.html")
    run_program("mapreport", c("-i", example(name), "-m", file.path(folder, "map"), "-o", page,
                               "-t", name))
    expect_identical(charToRaw(vt_report(map, x, title = name)), file_bytes(page), label = name)
    written <- file.path(folder, "written.html")
    expect_identical(vt_report(map, x, written, title = name), written)
    expect_identical(file_bytes(written), file_bytes(page), label = name)
    expect_identical(sort(list.files(folder)), sort(c(paste0("map.", extensions), "page.html",
                                                      "written.html")))
  }
})

test_that("vt_report refuses vectors that are not the map's", {
  x <- vt_read(example("animals"))
  map <- vt_som(x, epochs = 5, seed = 1)
  expect_error(vt_report(map, x[-1, ]), "The vectors are not those of the map", fixed = TRUE)
  bare <- x
  attr(bare, "label_lines") <- NULL
  expect_error(vt_report(map, bare, labels = rev(rownames(x))),
               "The vectors are not those of the map", fixed = TRUE)
  # The names of the values come from the columns, else "value 1" ... as the program's.
  named <- x
  colnames(named) <- paste0("trait", seq_len(ncol(x)))
  expect_match(vt_report(map, named), "trait13", fixed = TRUE)
  expect_no_match(vt_report(map, x), "trait13", fixed = TRUE)
})
