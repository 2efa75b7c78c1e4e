# mapreport's page of the map and the vectors it was trained on (in the order given to vt_som),
# as text, or written to file: complete or absent, renamed into place once written.
vt_report <- function(object, x, file = NULL, title = "", labels = rownames(x),
                      value_names = colnames(x)) {
  label_lines <- attr(x, "label_lines")
  x <- as_vectors(x)
  page <- .Call(C_vt_report_page, object, x, labels_of(labels), label_lines,
                as.character(title), if (is.null(value_names)) NULL else as.character(value_names))
  if (is.null(file)) return(page)
  file <- path.expand(as.character(file))
  written <- tempfile(".vt_report", tmpdir = dirname(file))
  on.exit(unlink(written))
  connection <- base::file(written, "wb")
  tryCatch(writeChar(page, connection, eos = NULL, useBytes = TRUE),
           finally = close(connection))
  if (!file.rename(written, file)) {
    stop(sprintf("Bestand \"%s\" kan niet geopend worden", file), call. = FALSE)
  }
  invisible(file)
}
