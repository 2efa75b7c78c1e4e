# mapgen's six files of the map, complete or absent: a failure replaces none of them. A map
# that vt_load read is written back as it was read, or with another title.
vt_save <- function(object, base, title = "") {
  base <- path.expand(as.character(base))
  if (!is.null(object$files)) {
    .Call(C_vt_save_files, object$files, base, if (missing(title)) NULL else as.character(title))
  } else {
    .Call(C_vt_save_map, object, base, as.character(title))
  }
  invisible(base)
}

# A map from mapgen's six files of a base name, found and checked as mapview finds and checks
# them; the files' bytes are kept, for vt_save.
vt_load <- function(base) {
  map <- .Call(C_vt_load_map, path.expand(as.character(base)))
  # The files hold neither the seed nor the distances of the vectors trained on.
  map$seed <- NA_integer_
  map["distances"] <- list(NULL)
  structure(map, class = "vt_som")
}
