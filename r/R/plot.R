# mapview's picture of the map: the bytes of the file that BGI_SVG or BGI_PNG give.
vt_picture <- function(object, format = "svg", adapter = "vga") {
  .Call(C_vt_map_picture, object, match.arg(format, c("svg", "png")), as.character(adapter))
}

# A value for every cell as a matrix m[x, y], from values in the map file's order of cells.
cell_matrix <- function(values, size) {
  matrix(values, size, size, byrow = TRUE)
}

# Each cell's mean difference to its neighbours (the U-matrix).
neighbour_means <- function(differences) {
  size <- dim(differences)[1]
  right <- differences[, , 1]
  up <- differences[, , 2]
  total <- matrix(0, size, size)
  count <- matrix(0, size, size)
  add <- function(values, rows, columns) {
    seen <- !is.na(values)
    total[rows, columns] <<- total[rows, columns] + ifelse(seen, values, 0)
    count[rows, columns] <<- count[rows, columns] + seen
  }
  inner <- seq_len(size - 1)
  add(right[inner, , drop = FALSE], inner, seq_len(size))
  add(right[inner, , drop = FALSE], inner + 1, seq_len(size))
  add(up[, inner, drop = FALSE], seq_len(size), inner)
  add(up[, inner, drop = FALSE], seq_len(size), inner + 1)
  total / count
}

plot.vt_som <- function(x, type = c("map", "dist.neighbours", "counts", "property"),
                        property = 1, adapter = "vga", main = NULL,
                        palette = hcl.colors(64, "YlOrRd", rev = TRUE), ...) {
  type <- match.arg(type)
  if (type == "map") {
    picture <- readPNG(vt_picture(x, "png", adapter))
    saved <- par(mar = c(0, 0, 0, 0))
    on.exit(par(saved))
    plot.new()
    plot.window(c(0, ncol(picture)), c(0, nrow(picture)), xaxs = "i", yaxs = "i", asp = 1)
    rasterImage(picture, 0, 0, ncol(picture), nrow(picture), interpolate = FALSE)
    return(invisible(x))
  }
  size <- x$grid
  values <- switch(type,
    dist.neighbours = neighbour_means(x$differences),
    counts = {
      counts <- cell_matrix(tabulate(x$unit.classif, size^2), size)
      counts[counts == 0] <- NA
      counts
    },
    property = cell_matrix(x$codes[, property], size))
  if (is.null(main)) {
    main <- switch(type, dist.neighbours = "Mean difference to the neighbours",
                   counts = "Vectors in each cell",
                   property = paste("Value", if (is.character(property)) property else
                     colnames(x$codes)[property] %||% property))
  }
  image(seq_len(size), seq_len(size), values, col = palette, asp = 1, xlab = "x", ylab = "y",
        main = main, ...)
  invisible(x)
}

`%||%` <- function(a, b) if (is.null(a)) b else a
