map_extensions <- c("log", "map", "dif", "ps", "spn", "top")

# mapgen's six files of the map, complete or absent: a failure replaces none of them. A map
# that vt_load read is written back as it was read, with the title its files carry.
vt_save <- function(object, base, title = "") {
  base <- path.expand(as.character(base))
  if (!is.null(object$files)) {
    if (!missing(title)) {
      stop("title: a map read by vt_load is written as it was read, with its own title",
           call. = FALSE)
    }
    .Call(C_vt_save_files, object$files, base)
  } else {
    .Call(C_vt_save_map, object, base, as.character(title))
  }
  invisible(base)
}

# The numbers of a file's lines that are not comments.
data_lines <- function(text) {
  lines <- strsplit(text, "\n", fixed = TRUE)[[1]]
  lines[!startsWith(lines, "#")]
}

# A map from mapgen's six files of a base name; vt_save writes them back byte for byte.
vt_load <- function(base) {
  base <- path.expand(as.character(base))
  files <- lapply(map_extensions, function(extension) {
    name <- paste0(base, ".", extension)
    if (!file.exists(name)) stop(sprintf("Bestand \"%s\" niet gevonden", name), call. = FALSE)
    readBin(name, "raw", file.size(name))
  })
  names(files) <- map_extensions
  text <- lapply(files, rawToChar)
  # A file that does not hold what mapgen writes, or not for the same map as the others.
  check <- function(holds, extension) {
    if (!isTRUE(holds)) {
      stop(sprintf("File \"%s.%s\" is not one of mapgen's files of this map", base, extension),
           call. = FALSE)
    }
  }

  numbers <- suppressWarnings(as.numeric(trimws(data_lines(text$map))))
  size <- as.integer(numbers[1])
  length <- as.integer(numbers[2])
  check(!anyNA(numbers) && size >= 1 && length >= 1 &&
          length(numbers) == 2 + size^2 * length, "map")
  codes <- matrix(numbers[-(1:2)], ncol = length, byrow = TRUE)

  differences <- array(NA_real_, c(size, size, 2))
  dif <- data_lines(text$dif)
  values <- suppressWarnings(as.numeric(sub("\t.*", "", dif[-1])))
  right <- size * (size - 1)
  check(identical(dif[1], as.character(size)) && !anyNA(values) &&
          length(values) == 2 * right, "dif")
  cells <- expand.grid(x = seq_len(size - 1), y = seq_len(size))
  differences[cbind(cells$x, cells$y, 1)] <- values[seq_len(right)]
  cells <- expand.grid(y = seq_len(size - 1), x = seq_len(size))
  differences[cbind(cells$x, cells$y, 2)] <- values[right + seq_len(right)]

  links <- tryCatch(read.table(text = text$spn, col.names = c("x1", "y1", "x2", "y2", "length"),
                                colClasses = c(rep("integer", 4), "numeric")),
                     error = function(error) NULL)
  check(!is.null(links) && !anyNA(links) && all(as.matrix(links[, 1:4]) %in% seq_len(size)),
        "spn")
  top <- data_lines(text$top)
  positions <- top[-1]
  x <- suppressWarnings(as.integer(substr(positions, 1, 8)))
  y <- suppressWarnings(as.integer(substr(positions, 9, 16)))
  labels <- substring(positions, 18)
  check(identical(top[1], as.character(size)) && length(positions) >= 1 &&
          all(c(x, y) %in% seq_len(size)) && all(substr(positions, 17, 17) == "\t"), "top")

  log <- text$log
  log_lines <- strsplit(log, "\n", fixed = TRUE)[[1]]
  shared <- regmatches(log_lines, regexec("^(\\S+) == (\\S+)$", log_lines))
  shared <- do.call(rbind, c(list(matrix(character(), 0, 2)),
                             lapply(Filter(length, shared), `[`, 2:3)))
  worst <- regmatches(log_lines, regexec("^Worst: +([^ ]+) \\((.*)\\)$", log_lines))
  worst <- unlist(Filter(length, worst))
  number_after <- function(prefix) {
    line <- log_lines[startsWith(log_lines, prefix)]
    as.numeric(sub(prefix, "", line, fixed = TRUE))
  }
  linkmax <- regmatches(text$ps, regexec("/linkmax ([^ ]+) def", text$ps))[[1]][2]

  structure(list(codes = codes, unit.classif = (x - 1L) * size + y, grid = size,
                 differences = differences, spanning_tree = links, shared = shared,
                 status = if (nrow(shared) > 0) 2L else 0L, log = log, labels = labels,
                 places = seq_along(labels), last_merge = as.numeric(linkmax),
                 badness = number_after("Badness: "),
                 worst = list(label = worst[3], distance = as.numeric(worst[2])),
                 epochs = as.integer(number_after("Number of epochs: ")),
                 distances = NULL, seed = NA_integer_, files = files),
            class = "vt_som")
}
