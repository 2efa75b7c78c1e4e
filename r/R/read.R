# A vector file as a numeric matrix: a row per vector, the labels as row names, the whole
# label lines as the attribute "label_lines".
vt_read <- function(path) {
  table <- .Call(C_vt_read_file, path.expand(as.character(path)))
  values <- table$values
  rownames(values) <- table$labels
  attr(values, "label_lines") <- table$label_lines
  values
}
