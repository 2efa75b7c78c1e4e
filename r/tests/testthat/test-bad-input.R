# Bad input ends with an R error whose message is the report's, and the session goes on.

x <- rbind(a = c(1, 2, 3), b = c(4, 5, 6), c = c(7, 8, 9))

with_value <- function(row, column, value) {
  y <- x
  y[row, column] <- value
  y
}

# (what, the call, the error's message)
bad_inputs <- list(
  list("NA", function() vt_som(with_value(2, 3, NA), seed = 1),
       "Value of row 1, column 2 is not a finite number"),
  list("NaN", function() vt_cluster(with_value(1, 1, NaN)),
       "Value of row 0, column 0 is not a finite number"),
  list("Inf", function() vt_som(with_value(3, 2, -Inf), seed = 1),
       "Value of row 2, column 1 is not a finite number"),
  list("beyond a float", function() vt_som(with_value(3, 1, 1e300), seed = 1),
       "Value of row 2, column 0 (1e+300) lies beyond the range of a 32-bit float, about 3.4e38"),
  list("a character column", function() vt_som(data.frame(a = 1:3, b = c("x", "y", "z"))),
       "Column 2 (\"b\") of the data frame is not numeric: it is character"),
  list("a character matrix", function() vt_cluster(matrix(letters[1:4], 2)),
       "x must be a numeric matrix or a data frame of numeric columns, a row per vector"),
  list("too few labels", function() vt_som(x, labels = c("a", "b"), seed = 1),
       "2 labels for 3 vectors"),
  list("a label with a blank", function() vt_som(x, labels = c("a", "b c", "d"), seed = 1),
       "Label of row 1: it must be one word, without blanks or NUL"),
  list("an NA label", function() vt_som(x, labels = c("a", NA, "d"), seed = 1),
       "labels: NA is no label"),
  list("an empty matrix", function() vt_som(x[0, ], seed = 1), "No vectors"),
  list("no columns", function() vt_som(x[, 0], seed = 1),
       "Vector length 0: it must be at least 1"),
  list("a seed with a fraction", function() vt_som(x, seed = 1.5),
       "seed must be a whole number between -2147483648 and 2147483647"),
  list("a seed beyond int", function() vt_som(x, seed = 2^31),
       "seed must be a whole number between -2147483648 and 2147483647"),
  list("a seed of text", function() vt_som(x, seed = "1"),
       "seed must be a whole number between -2147483648 and 2147483647"),
  list("an NA seed", function() vt_som(x, seed = NA_integer_),
       "seed must be a whole number between -2147483648 and 2147483647"),
  list("two epoch counts", function() vt_som(x, epochs = 1:2, seed = 1),
       "epochs must be a whole number between -2147483648 and 2147483647"),
  list("a missing file", function() vt_read(file.path(tempdir(), "none.vec")),
       sprintf("Bestand \"%s\" niet gevonden", file.path(tempdir(), "none.vec"))),
  list("a picture format", function() vt_picture(vt_som(x, seed = 1), "gif"),
       "'arg' should be one of")
)

test_that("each bad input gives the report's message as an R error", {
  before <- vt_som(x, seed = 1)$log
  for (case in bad_inputs) {
    expect_error(case[[2]](), case[[3]], fixed = TRUE, label = case[[1]])
  }
  # Nothing of the failed calls stays behind: the next training is as before.
  expect_identical(vt_som(x, seed = 1)$log, before)
})

test_that("a vector file with a fault names its line", {
  path <- tempfile(fileext = ".vec")
  writeLines(c("2", "a", "1", "oops"), path)
  expect_error(vt_read(path), sprintf("file \"%s\", line 4", path), fixed = TRUE)
})

test_that("a map whose fields were changed is refused, never read out of bounds", {
  map <- vt_som(x, seed = 1)
  changes <- list(
    list("codes", function(m) { m$codes <- m$codes[-1, ]; m }),
    list("differences", function(m) { m$differences <- m$differences[, , 1]; m }),
    list("places", function(m) { m$places[1] <- 99L; m }),
    list("places", function(m) { m$unit.classif[2] <- 0L; m })
  )
  for (change in changes) {
    expect_error(predict(change[[2]](map), x),
                 sprintf("object$%s is not that of a map from vt_som", change[[1]]), fixed = TRUE)
  }
})
