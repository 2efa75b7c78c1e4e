# The vectors of x as the core takes them: a numeric matrix, a row per vector. A data frame
# must hold numeric columns only; NA, NaN and Inf pass on to the core, whose report names
# their row and column.
as_vectors <- function(x) {
  if (is.data.frame(x)) {
    numeric <- vapply(x, is.numeric, logical(1))
    if (!all(numeric)) {
      first <- which(!numeric)[1]
      stop(sprintf("Column %d (\"%s\") of the data frame is not numeric: it is %s",
                   first, names(x)[first], class(x[[first]])[1]), call. = FALSE)
    }
    x <- as.matrix(x)
  }
  if (!is.matrix(x) || !is.numeric(x)) {
    stop("x must be a numeric matrix or a data frame of numeric columns, a row per vector",
         call. = FALSE)
  }
  storage.mode(x) <- "double"
  x
}

# Labels as text, one per row; NULL when x has no row names (the core then numbers the rows).
labels_of <- function(labels) {
  if (is.null(labels)) NULL else as.character(labels)
}
